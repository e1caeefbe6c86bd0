#pragma once
// The graph and measuring options without their drawing: the texts of the scale and custom
// distance boxes in the unit chosen on screen, the rules that run when a box is left, the unit
// switch that rewrites every box, the checks of OK and the storing of the values. The dialog keeps
// one of these and shows its texts.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "reports/report_setup.h"
#include "storage/project_settings.h"

namespace ridgeline {

// The boxes whose texts depend on the unit, in the order the checks of OK visit them.
enum class OptionBox : int {
    LiftTop, LiftBottom, RunoutTop, RunoutBottom, VelTop, VelBottom, AccTop, AccBottom, JerkTop, JerkBottom,
    DeviTop, DeviBottom, RCrvTop, RCrvBottom, PAngTop, PAngBottom,
    Distance1, Distance2, Distance3, Distance4, Distance5, Distance6,
};
inline constexpr int kOptionBoxCount = 22;

// Centerline method positions that open the custom distance boxes.
inline constexpr int kCustomFromMaxLift = 3;
inline constexpr int kCustomFromBaseCircle = 6;

inline constexpr std::string_view kTopBelowBottom = "TOP MUST BE MORE THAN BOTTOM";
inline constexpr std::string_view kCustomDistances = "Custom C/L distances must be > 0";

// Why OK was refused: the box that gets the focus and the page that shows it (0 and 1 the two
// scale pages, 3 "Measuring").
struct OptionsFailure {
    OptionBox Box;
    int Page;
    std::string_view Message;
};

// Which custom distance boxes a centerline method opens and the caption above them.
struct DistanceEnables {
    bool Enabled[3] = {false, false, false};
    std::string_view Caption;  // empty: the caption is greyed
};
DistanceEnables DistanceBoxesFor(int method);

class OptionsForm {
public:
    OptionsForm(const GraphSettings& graph, const MeasuringSettings& measuring);

    bool Metric() const { return m_metric; }
    const std::string& Text(OptionBox box) const { return m_texts[Index(box)]; }
    void SetText(OptionBox box, std::string_view text) { m_texts[Index(box)] = std::string(text); }

    // The rule of a box the user leaves: parsed (not a number counts as 0), clamped to the box's
    // limit in inches, shown again. True when it clamped (the dialog beeps).
    bool LeaveBox(OptionBox box);
    // Rewrites every unit box from the old unit into the new.
    void SetMetric(bool metric);
    // The checks of OK, stopping at the first failure; `method` is the centerline method chosen.
    std::optional<OptionsFailure> Validate(int method) const;
    // The boxes' values in inches (pressure angle in degrees) into the settings.
    void Store(GraphSettings& graph, MeasuringSettings& measuring) const;
    // The value of a box in inches (degrees for pressure angle).
    double Value(OptionBox box) const;

    // Grid threshold: whole part, 1..9, beep when it had to be moved in.
    static CheckedEntry CheckGridThreshold(std::string_view text);
    // Smoothing: whole part, "#0".
    static CheckedEntry CheckSmoothing(std::string_view text);

private:
    static std::size_t Index(OptionBox box) { return static_cast<std::size_t>(box); }
    std::string Format(OptionBox box, double value) const;

    std::array<std::string, kOptionBoxCount> m_texts;
    bool m_metric = false;
};

}  // namespace ridgeline
