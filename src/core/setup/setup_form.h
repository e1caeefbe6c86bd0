#pragma once
// The "Measurement Setup" dialog without its drawing: the copies it edits, the texts of its boxes,
// the enables of the "General" page, the immediate edits, the valve layout and odd-fire choices of
// the "Engine Map" page, the valve-train page, and what OK and Cancel do. The dialog keeps one of
// these and shows its texts.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "setup/measurement_setup.h"
#include "setup/setup_file.h"
#include "setup/setup_rules.h"
#include "setup/valve_train_adj.h"
#include "util/user_interface.h"

namespace ridgeline {

// Boxes of the setup dialog. Boxes with an index: Lash and RockerRatio 0..5 (as the record's
// arrays), BoreAngle 0..11, CylinderMap and CrankAngle the map position 1..16.
enum class SetupBox {
    Name,
    CamAdvance,
    CamCount,
    CylinderCount,
    PistonAngle,
    IntakeValves,
    ExhaustValves,
    Lash,
    RockerRatio,
    BoreAngle,
    FiringOrder,
    CylinderMap,
    CrankAngle,
    PivotOffsetAngle,
};

// Choices of "VALVE LAYOUT" as the page lists them: "Conventional", the cross-flow option captioned
// for the engine kind, and "Cross Flow (Intake Below)" (inline only).
enum class ValveLayoutChoice : int { Conventional = 0, CrossFlow = 1, IntakeBelow = 2 };

struct GeneralEnables {
    bool PistonAngle = false;  // label and box
    bool ReverseRotation = false;
    bool CamAdvance = false;
    std::string CamAdvanceLabel;      // "Cam Advance" or "TDC Offset"
    std::array<bool, 6> LashRow{};    // lash and rocker ratio, indexed as Lash
    std::array<bool, 6> BoreLeft{};   // "Left Bank" of the row with the Lash index
    std::array<bool, 6> BoreRight{};  // "Right Bank"
};

// "This space is reserved for the first camshaft ." and so on for shafts 1..4.
std::string ReservedSpaceText(int shaft);
// Caption of the second "VALVE LAYOUT" option.
std::string_view CrossFlowCaption(bool vBlock);
// The stored ValveLayout of a choice: a V engine has only the hemi cross flow.
std::int16_t ValveLayoutFor(ValveLayoutChoice choice, bool vBlock);
ValveLayoutChoice ChoiceForValveLayout(std::int16_t layout, bool vBlock);
// Bore-angle index of the row with the Lash index e (0..5) and bank (0 left, 1 right).
int BoreAngleIndex(int lashIndex, int bank);

enum class SetupOkOutcome { KeepEditing, Saved, WriteFailed };
struct SetupOkResult {
    SetupOkOutcome Outcome = SetupOkOutcome::KeepEditing;
    int Page = 0;      // the page to switch to when a check failed, else 0
    std::string Path;  // the file written
};

inline constexpr std::string_view kSetupDialogTitle = "Measurement Setup";

class SetupForm {
  public:
    SetupForm(const MeasurementSetup& setup, const ValveTrainPair& valveTrain);

    const MeasurementSetup& Setup() const { return m_setup; }
    const ValveTrainPair& ValveTrain() const { return m_valveTrain; }

    // ---- "General" ------------------------------------------------------------------------------
    bool IsEngine() const;  // "Engine" chosen (else "Test Stand")
    bool UsesTdcOffset() const { return m_setup.TestLocation == 4 || m_setup.TestLocation == 5; }
    void ChooseEngine(bool engine);
    void SetTdcOffset(bool ticked);
    void SetVBlock(bool vBlock);
    void SetReverseRotation(bool on) { SetFlag(0x0100, on); }
    void SetReverseMotion(bool on) { SetFlag(0x0001, on); }
    void SetRotaryOnCrank(bool onCrank) { m_setup.RotaryOnCrank = onCrank ? 1 : 0; }
    void SetLinearOnValve(bool onValve) { m_setup.LinearOnValve = onValve; }
    GeneralEnables Enables() const;

    // The text a box shows for the current value.
    std::string Text(SetupBox box, int index = 0) const;
    // Leaving a box: the text is converted and stored, and the text to show returned (empty optional:
    // the firing order was refused with "Invalid Firing Order" and the focus stays). Counts, map
    // entries and crank angles that are no number raise RidgelineError for the error report. `beep`
    // is set when the value was clamped.
    std::optional<std::string> Enter(SetupBox box, int index, std::string_view text, bool* beep = nullptr);

    // ---- "Engine Map" ---------------------------------------------------------------------------
    bool OddFire() const { return m_oddFire; }
    // Unticking sets the even-fire angles again.
    void SetOddFire(bool on);
    ValveLayoutChoice LayoutChoice() const { return m_layoutChoice; }
    void SetLayoutChoice(ValveLayoutChoice choice) { m_layoutChoice = choice; }

    // ---- Camshaft diagrams and page switching -----------------------------------------------------
    bool ShaftInUse(int shaft) const { return shaft >= 1 && shaft <= m_setup.CamCount; }
    // The shaft as a diagram hands it back (never flipped). Only shafts in use are taken, and an
    // empty shaft stays empty when the diagram hands back nothing but the journal it shows on it.
    void TakeShaft(int shaft, const ShaftDef& def);
    // Leaving a page: page 4 stores the valve layout. (The dialog hands pages 2 and 3's shafts back
    // through TakeShaft.)
    void LeavePage(int page);

    // ---- "Valve Train Adjustment" --------------------------------------------------------------
    // Loading the page: an adjustment outside the list becomes "No Adjustment" in both records and a
    // negative K becomes 0.
    void LoadValveTrainPage();
    void SetAdjustType(int type);
    bool FollowerIsFlat() const { return m_valveTrain[0].MeasFollowerRadius <= 0; }
    void SetFollowerFlat(bool flat);
    void SetRotationsSame(int record, bool on) { m_valveTrain[Rec(record)].RotationsSame = on; }
    void SetIntakeLeadsExhaust(bool on);
    // The dimension as shown (display unit, 4 decimals in inches, 3 in millimetres); the follower
    // radius is shown by its magnitude.
    std::string DimensionText(int record, ValveTrainDimension which) const;
    // A dimension box left: read in the display unit, made positive, and stored as shown. The
    // measurement follower radius goes into both records with the sign of the follower kind.
    std::string EnterDimension(int record, ValveTrainDimension which, std::string_view text);
    // Both records replaced from the library; the page is loaded again.
    void ReplaceValveTrain(const ValveTrainPair& valveTrain);

    // ---- OK and Cancel ----------------------------------------------------------------------------
    // The checks, the valve-train questions, the file name, the write. Saved and WriteFailed close
    // the dialog; only Saved makes the records current.
    SetupOkResult Ok(UserInterface& ui, const FileNameAsker& askFile, const std::string& proposedPath);
    // True when the dialog may close: nothing changed against the current records, or the user
    // answered Yes to "Abandon Changes?".
    bool Cancel(const MeasurementSetup& current, const ValveTrainPair& currentValveTrain,
                UserInterface& ui) const;

  private:
    static std::size_t Rec(int record) { return record == 0 ? 0 : 1; }
    void SetFlag(std::int16_t bit, bool on);

    MeasurementSetup m_setup;
    ValveTrainPair m_valveTrain;
    bool m_oddFire = false;
    ValveLayoutChoice m_layoutChoice = ValveLayoutChoice::Conventional;
};

}  // namespace ridgeline
