#pragma once
// The lobe editor without its window: the working state of one open lobe's edit, the rules of its
// entry boxes, and what "OK" and "Cancel" do to the lobe, its file and the other open lobes.

#include <cstdint>
#include <string>

#include "setup/valve_train_adj.h"

namespace ridgeline {

class CamLobe;
class UserInterface;
class Workspace;

// The General page's boxes as numbers. Runout and lash are in the display unit.
struct LobeEditorEntries {
    float Centerline = 0;  // crank degrees
    float Runout = 0;
    float RockerRatio = 0;
    double Smoothing = 0;  // only its whole part is taken
    float Lash = 0;
    std::string Notes;     // free text, lines ended by CR
};

// Which parts of the valve-train page an adjustment type enables.
enum class ValveTrainDiagram { None, DifferentFollower, EndPivot, CenterPivot };
struct ValveTrainPageState {
    bool RollerRadius = false;      // K
    bool RockerDimensions = false;  // A to F and H
    bool CheckBoxes = false;        // "Cam && opening follower rotations same", "Intake leads exhaust"
    bool PivotFrame = false;
    std::string RadiusLabel;
    ValveTrainDiagram Diagram = ValveTrainDiagram::None;
};
ValveTrainPageState ValveTrainPageFor(int adjustType);

enum class EditorOkResult { Closed, KeepEditing };

class LobeEditorModel {
public:
    // Starts editing the open lobe at `row`: keeps a copy of every value the editor can change.
    LobeEditorModel(Workspace& lobes, int row);

    // The lobe's file, four blanks and its identity text.
    std::string Caption() const;
    // The General page as the lobe holds it now.
    LobeEditorEntries Entries() const;

    // "C/L as Measured": CamCenterLine becomes 2 x MeasuredCL at once. Returns the new Centerline.
    float CenterlineAsMeasured();

    // Valve-train page on the working record.
    const ValveTrainAdj& WorkingValveTrain() const { return m_valveTrain; }
    ValveTrainAdj& WorkingValveTrain() { return m_valveTrain; }
    bool FollowerIsFlat() const { return m_valveTrain.MeasFollowerRadius <= 0; }
    void SetFollowerFlat(bool flat);
    // A box leaving: the entry from the display unit, made positive, rounded to 4 decimals in the
    // display unit. The follower radius keeps the sign of the chosen follower kind.
    void SetDimension(ValveTrainDimension which, double displayValue);
    // The dimension as its box shows it (display unit): the follower radius positive, a negative K as 0.
    double DimensionShown(ValveTrainDimension which) const;
    double HeelToNose() const;  // inches: maximum cam lift + 2 x base circle radius
    void SetHeelToNose(double inches);
    std::int32_t Colour() const { return m_colour; }
    void SetColour(std::int32_t colour) { m_colour = colour; }

    // Changing page and OK's step 3: the entries and the working record go to the lobe, whose curves
    // are derived again.
    void Apply(const LobeEditorEntries& entries);

    // "OK": the notes and valve-train questions, the apply, the save by "AutoSave", the notes of
    // the other lobes of the file. KeepEditing when the user chose to go back to the editor.
    EditorOkResult Ok(const LobeEditorEntries& entries, bool autoSave, UserInterface& ui);
    // "Cancel": every kept value back.
    void Cancel();

private:
    struct Saved {
        ValveTrainAdj ValveTrain;
        double FollowerRadius = 0;
        double BaseCircleRadius = 0;
        std::int32_t Colour = 0;
        float Runout = 0;
        float RockerRatio = 0;
        float Centerline = 0;
        std::int16_t Smoothing = 0;
        float Lash = 0;
        std::string Notes;  // the stored 960 characters
        std::int16_t CenterlineMethod = 0;
    };

    CamLobe& Lobe();
    const CamLobe& Lobe() const;
    bool ValveTrainUsable(UserInterface& ui) const;
    void Save(UserInterface& ui);

    Workspace& m_lobes;
    int m_row;
    ValveTrainAdj m_valveTrain;
    double m_maxCamLift = 0;
    std::int32_t m_colour = 0;
    Saved m_saved;
};

inline constexpr const char* kEditorNotSavedInSession =
    "Your changes were not saved to the file, because the measuring session for this file is not completed.";

}  // namespace ridgeline
