/*
 * Keeps its own copies of a measurement setup and of its two valve-train records for the setup
 * dialog. It turns stored values into box texts, and box texts back into stored values. Text and
 * Enter send each value through the same entry rule, so a box shows exactly what leaving it would
 * store. The odd-fire flag is never stored; it only decides whether firing-order and map edits
 * recompute even-fire angles. The layout choice reaches the setup only through LeavePage. Ok
 * checks the copy, asks about the valve trains and a file name, then writes; Cancel compares the
 * copies with the caller's records.
 */
#include "setup/setup_form.h"

#include <cmath>

#include "setup/valve_train_check.h"
#include "util/numbers.h"
#include "util/user_interface.h"

namespace ridgeline {

namespace {

// Indexed by shaft number minus one; ReservedSpaceText keeps the index inside these four.
constexpr std::array<const char*, 4> kOrdinals{"first", "second", "third", "fourth"};

// A value written so that the entry rules read it back exactly; they then give the box's format.
std::string Plain(double v) { return SignificantText(v, 9); }

// Turns a 1-based map position into an array index, so position 1 is element 0 and callers must
// pass at least 1.
std::size_t Ix(int oneBased) {
    return static_cast<std::size_t>(oneBased - 1);
}
// Turns zero-based indexes into size_t for the std::array subscripts of the lash, ratio and bore
// arrays.
std::size_t At(int zeroBased) {
    return static_cast<std::size_t>(zeroBased);
}
// Map positions run 1..kMaxCylinders; Enter uses this to leave map and crank boxes outside that
// range unstored.
bool ValidPosition(int p) {
    return p >= 1 && p <= kMaxCylinders;
}

// Valve count of the kind of the row with Lash index e (even intake, odd exhaust) reaches its letter.
bool ValveRowInUse(const MeasurementSetup& s, int e) {
    // Lash rows pair up by valve letter: e 0 and 1 are letter a, 2 and 3 letter b, 4 and 5 letter
    // c. For example, e = 3 is the exhaust b row, in use only when ExhaustValves is at least 2.
    const int letter = e / 2 + 1;
    return (e % 2 == 0 ? s.IntakeValves : s.ExhaustValves) >= letter;
}

}  // namespace

std::string ReservedSpaceText(int shaft) {
    // A shaft outside 1..4 falls back to the first ordinal rather than reading past the table.
    const int i = shaft >= 1 && shaft <= 4 ? shaft - 1 : 0;
    return std::string("This space is reserved for the ") + kOrdinals[At(i)] + " camshaft .";
}

std::string_view CrossFlowCaption(bool vBlock) {
    return vBlock ? "Cross Flow (Hemi)" : "Cross Flow (Intake Above)";
}

// Conventional stores 0 on any engine. A V engine stores 1 for both other choices; an inline
// engine stores 1 for cross flow and 2 for intake below.
std::int16_t ValveLayoutFor(ValveLayoutChoice choice, bool vBlock) {
    if (choice == ValveLayoutChoice::Conventional) return 0;
    return vBlock || choice == ValveLayoutChoice::CrossFlow ? 1 : 2;
}

// A stored 2 on a V engine reads as the hemi cross flow, and any layout other than 1 or 2 reads as
// Conventional.
ValveLayoutChoice ChoiceForValveLayout(std::int16_t layout, bool vBlock) {
    if (layout == 1 || (layout == 2 && vBlock)) return ValveLayoutChoice::CrossFlow;
    return layout == 2 ? ValveLayoutChoice::IntakeBelow : ValveLayoutChoice::Conventional;
}

// Each valve letter owns four bore angles: intake left, intake right, exhaust left, exhaust right.
// Lash index 3 on the right bank gives 4*1 + 2*1 + 1 = 7, and index 5 on the right gives the last,
// 11.
int BoreAngleIndex(int lashIndex, int bank) {
    return 4 * (lashIndex / 2) + 2 * (lashIndex % 2) + bank;
}

// The odd-fire tick starts from whether the loaded crank angles differ from the even-fire ones.
// The layout choice starts from the stored ValveLayout, read against the stored V flag.
SetupForm::SetupForm(const MeasurementSetup& setup, const ValveTrainPair& valveTrain)
    : m_setup(setup),
      m_valveTrain(valveTrain),
      m_oddFire(IsOddFire(setup)),
      m_layoutChoice(ChoiceForValveLayout(setup.ValveLayout, setup.VBlock)) {}

bool SetupForm::IsEngine() const {
    // Anything other than the two stand locations counts as an engine, including -1 and the engine
    // TDC-offset location.
    return m_setup.TestLocation != kTestStand && m_setup.TestLocation != kStandTdcOffset;
}

void SetupForm::ChooseEngine(bool engine) {
    // The current TDC offset tick is kept while switching between engine and stand.
    m_setup.TestLocation = ChooseTestLocation(engine, UsesTdcOffset());
}

void SetupForm::SetTdcOffset(bool ticked) {
    m_setup.TestLocation = TdcOffsetToggled(m_setup.TestLocation, ticked);
}

void SetupForm::SetVBlock(bool vBlock) {
    m_setup.VBlock = vBlock;
    // A V engine has no "intake below" layout; its one cross-flow layout is the hemi head.
    if (vBlock && m_layoutChoice == ValveLayoutChoice::IntakeBelow)
        m_layoutChoice = ValveLayoutChoice::CrossFlow;
}

// The result of | and & is int, so it is narrowed back to the 16-bit flag word; all other bits are
// left as they are.
void SetupForm::SetFlag(std::int16_t bit, bool on) {
    m_setup.MotionFlags =
        static_cast<std::int16_t>(on ? (m_setup.MotionFlags | bit) : (m_setup.MotionFlags & ~bit));
}

GeneralEnables SetupForm::Enables() const {
    GeneralEnables en;
    // Piston angle and reverse rotation apply only to V engines.
    en.PistonAngle = en.ReverseRotation = m_setup.VBlock;
    en.CamAdvance = CamAdvanceEnabled(m_setup.TestLocation);
    en.CamAdvanceLabel = CamAdvanceLabel(m_setup.TestLocation);
    // Bore angles are entered only on a stand: the left bank for every valve row in use, and the
    // right bank only when the engine is also a V.
    const bool stand = !IsEngine();
    for (int e = 0; e < 6; ++e) {
        const bool inUse = ValveRowInUse(m_setup, e);
        en.LashRow[At(e)] = inUse;
        en.BoreLeft[At(e)] = stand && inUse;
        en.BoreRight[At(e)] = stand && inUse && m_setup.VBlock;
    }
    return en;
}

// Each formatted box goes through the Enter* rule that Enter uses, fed with the stored value as
// written by Plain. This makes the text shown on load equal to the text that leaving the box would
// produce.
std::string SetupForm::Text(SetupBox box, int index) const {
    const MeasurementSetup& s = m_setup;
    switch (box) {
        case SetupBox::Name:
            return s.Name;
        case SetupBox::CamAdvance:
            return EnterCamAdvance(Plain(s.CamAdvance), s.TestLocation).Shown;
        case SetupBox::CamCount:
            return std::to_string(s.CamCount);
        case SetupBox::CylinderCount:
            return std::to_string(s.CylinderCount);
        case SetupBox::PistonAngle:
            return EnterPistonAngle(Plain(s.PistonAngle)).Shown;
        case SetupBox::IntakeValves:
            return std::to_string(s.IntakeValves);
        case SetupBox::ExhaustValves:
            return std::to_string(s.ExhaustValves);
        case SetupBox::Lash:
            // Lash is stored in inches and converted to the display unit before formatting.
            return EnterLash(Plain(ToDisplay(s.Lash[At(index)]))).Shown;
        case SetupBox::RockerRatio:
            return EnterRockerRatio(Plain(s.RockerRatio[At(index)])).Shown;
        case SetupBox::BoreAngle:
            return EnterBoreAngle(Plain(s.BoreAngles[At(index)])).Shown;
        case SetupBox::FiringOrder:
            return FiringOrderString(s.FiringOrder, s.CylinderCount);
        case SetupBox::CylinderMap:
            // Map and crank boxes take a 1-based position, unlike the lash, ratio and bore boxes.
            return std::to_string(s.CylinderMap[Ix(index)]);
        case SetupBox::CrankAngle:
            return FixedText(s.CrankAngles[Ix(index)], 1, 0);
        case SetupBox::PivotOffsetAngle:
            // Both records hold the same pivot offset angle, so the box shows record 0.
            return FixedText(m_valveTrain[0].PivotOffsetAngle, 1, 2);
    }
    return {};
}

// Name, FiringOrder, PivotOffsetAngle and out-of-range map or crank positions return early. On
// those paths *beep is left as the caller set it; every other path reaches the assignment at the
// end.
std::optional<std::string> SetupForm::Enter(SetupBox box, int index, std::string_view text, bool* beep) {
    MeasurementSetup& s = m_setup;
    FieldEntry entry;
    switch (box) {
        case SetupBox::Name:
            s.Name = std::string(text);
            return s.Name;
        case SetupBox::CamAdvance:
            entry = EnterCamAdvance(text, s.TestLocation);
            s.CamAdvance = static_cast<float>(entry.Value);
            break;
        case SetupBox::CamCount:
        case SetupBox::CylinderCount:
        case SetupBox::IntakeValves:
        case SetupBox::ExhaustValves: {
            // EnterCount throws RidgelineError on a non-number or a value outside 16 bits, so the
            // field is untouched then.
            entry = EnterCount(text);
            const auto v = static_cast<std::int16_t>(entry.Value);
            // Binds the one count the box names by reference, so the four counts share one parse
            // path.
            std::int16_t& field = box == SetupBox::CamCount        ? s.CamCount
                                  : box == SetupBox::CylinderCount ? s.CylinderCount
                                  : box == SetupBox::IntakeValves  ? s.IntakeValves
                                                                   : s.ExhaustValves;
            field = v;
            break;
        }
        case SetupBox::PistonAngle:
            entry = EnterPistonAngle(text);
            s.PistonAngle = static_cast<float>(entry.Value);
            break;
        case SetupBox::Lash:
            entry = EnterLash(text);
            s.Lash[At(index)] = static_cast<float>(entry.Value);
            break;
        case SetupBox::RockerRatio:
            entry = EnterRockerRatio(text);
            s.RockerRatio[At(index)] = static_cast<float>(entry.Value);
            break;
        case SetupBox::BoreAngle:
            entry = EnterBoreAngle(text);
            s.BoreAngles[At(index)] = static_cast<float>(entry.Value);
            break;
        case SetupBox::FiringOrder: {
            // Only a changed text is taken, so leaving the box untouched does not redo the angles.
            if (text == Text(SetupBox::FiringOrder)) return std::string(text);
            std::string shown;
            // A refused order stores nothing and returns no text, so the caller keeps focus on the
            // box.
            if (!EnterFiringOrder(text, s, m_oddFire, shown)) return std::nullopt;
            return shown;
        }
        case SetupBox::CylinderMap:
            // A position outside 1..16 echoes the text and stores nothing; the crank box below
            // does the same.
            if (!ValidPosition(index)) return std::string(text);
            // EnterCylinderMap stores the entry itself and, unless odd fire is ticked, recomputes
            // the even-fire crank angles.
            entry = EnterCylinderMap(text, s, index, m_oddFire);
            break;
        case SetupBox::CrankAngle:
            if (!ValidPosition(index)) return std::string(text);
            entry = EnterCrankAngle(text);
            s.CrankAngles[Ix(index)] = static_cast<float>(entry.Value);
            break;
        case SetupBox::PivotOffsetAngle: {
            // The angle is rounded to two decimals, and the stored single is read back from that
            // text, so both records keep exactly what the box shows.
            const std::string shown = FixedText(SafeDouble(text), 1, 2);
            m_valveTrain[0].PivotOffsetAngle = m_valveTrain[1].PivotOffsetAngle = SafeSingle(shown);
            return shown;
        }
    }
    if (beep) *beep = entry.Beep;
    return entry.Shown;
}

void SetupForm::SetOddFire(bool on) {
    m_oddFire = on;
    // Ticking keeps the current crank angles for hand editing. Unticking overwrites them with the
    // even-fire angles of the current firing order and map.
    if (!on) SetEvenFireAngles(m_setup);
}

void SetupForm::TakeShaft(int shaft, const ShaftDef& def) {
    // A hidden diagram of a shaft out of use hands back whatever it was bound with, and any
    // diagram shows a journal on an empty shaft so that there is something to highlight: neither
    // is an edit, and taking either back would make Cancel ask and OK fill unused shafts.
    if (!ShaftInUse(shaft)) return;
    ShaftDef& stored = m_setup.Shaft(shaft);
    // Only a shaft whose first slot is empty gets this test. If the diagram's shaft equals the
    // stored one with just a journal put in slot 1, it is the diagram's placeholder, and the empty
    // shaft stays empty.
    if (stored.Slot(1).Kind == static_cast<std::int16_t>(SlotKind::Empty)) {
        ShaftDef shown = stored;
        shown.Slot(1).Kind = static_cast<std::int16_t>(SlotKind::Journal);
        if (def == shown) return;
    }
    stored = def;
}

void SetupForm::LeavePage(int page) {
    // Leaving any other page keeps the layout choice in the form alone.
    if (page == kPageEngineMap) m_setup.ValveLayout = ValveLayoutFor(m_layoutChoice, m_setup.VBlock);
}

// ---- Valve train page ---------------------------------------------------------------------------

void SetupForm::LoadValveTrainPage() {
    // One bad adjustment type in either record resets both, so the two records stay on the same
    // type.
    for (ValveTrainAdj& vt : m_valveTrain) {
        if (vt.AdjustType < 0 || vt.AdjustType > 5)
            m_valveTrain[0].AdjustType = m_valveTrain[1].AdjustType = 0;
        if (vt.VTRollerRadius < 0) vt.VTRollerRadius = 0;
    }
}

void SetupForm::SetAdjustType(int type) {
    m_valveTrain[0].AdjustType = m_valveTrain[1].AdjustType = type;
}

// The follower kind lives in the sign of the measurement radius: flat is negative and curved
// positive, with the magnitude kept. A zero radius counts as flat to FollowerIsFlat, whatever is
// chosen here.
void SetupForm::SetFollowerFlat(bool flat) {
    for (ValveTrainAdj& vt : m_valveTrain) {
        const float magnitude = std::fabs(vt.MeasFollowerRadius);
        vt.MeasFollowerRadius = flat ? -magnitude : magnitude;
    }
}

void SetupForm::SetIntakeLeadsExhaust(bool on) {
    m_valveTrain[0].IntakeLeadsExhaust = m_valveTrain[1].IntakeLeadsExhaust = on;
}

std::string SetupForm::DimensionText(int record, ValveTrainDimension which) const {
    // Rec maps any record other than 0 to 1, so an unknown record number reads the second record.
    return DisplayText(std::fabs(DimensionField(m_valveTrain[Rec(record)], which)), 1, 4);
}

std::string SetupForm::EnterDimension(int record, ValveTrainDimension which, std::string_view text) {
    // The entry is read in the display unit, converted to inches and made positive: with inches
    // shown, -0.25 becomes 0.2500.
    const std::string shown = DisplayText(std::fabs(FromDisplay(SafeDouble(text))), 1, 4);
    // Stored as shown, so the value in the file is the one the user saw.
    const auto inches = static_cast<float>(FromDisplay(SafeDouble(shown)));
    // The sign comes from the current kind, read from record 0 before storing, and the radius goes
    // into both records whatever record was named. A current zero radius reads as flat, so the new
    // radius is stored negative.
    if (which == ValveTrainDimension::FollowerRadius) {
        const float radius = FollowerIsFlat() ? -inches : inches;
        m_valveTrain[0].MeasFollowerRadius = m_valveTrain[1].MeasFollowerRadius = radius;
    } else {
        DimensionField(m_valveTrain[Rec(record)], which) = inches;
    }
    return shown;
}

void SetupForm::ReplaceValveTrain(const ValveTrainPair& valveTrain) {
    // Loading again normalises the library records exactly as when the page opens.
    m_valveTrain = valveTrain;
    LoadValveTrainPage();
}

// ---- OK and Cancel --------------------------------------------------------------------------------

SetupOkResult SetupForm::Ok(UserInterface& ui, const FileNameAsker& askFile,
                            const std::string& proposedPath) {
    // ExitChecks may also rewrite keyway references in the copy, even when a later check fails.
    const SetupCheck check = ExitChecks(m_setup);
    if (!check.Valid()) {
        ui.Message(check.Message, kSetupDialogTitle, MsgIcon::None);
        // The page lets the dialog switch to where the failing value is entered.
        return {SetupOkOutcome::KeepEditing, check.Page, {}};
    }
    // A default result is KeepEditing on page 0. Declining a valve-train question, or giving no
    // file name, leaves the dialog open without a message.
    if (!ConfirmValveTrainsOnOk(m_valveTrain, ui)) return {};
    const std::optional<std::string> path = askFile(proposedPath);
    if (!path || path->empty()) return {};
    // A true result from CdfRW is taken as a failed write.
    if (CdfRW(*path, kCdfWrite, m_setup, m_valveTrain)) {
        // The dialog still closes, but the user must know that the file on disk was not changed.
        ui.Message("Can not write the measurement setup file\r" + *path, "Warning", MsgIcon::Warning);
        return {SetupOkOutcome::WriteFailed, 0, *path};
    }
    return {SetupOkOutcome::Saved, 0, *path};
}

bool SetupForm::Cancel(const MeasurementSetup& current, const ValveTrainPair& currentValveTrain,
                       UserInterface& ui) const {
    // Changes are measured against the caller's current records, not against what the form was
    // built from.
    if (!MSetupIsChanged(m_setup, current, m_valveTrain, currentValveTrain)) return true;
    return ui.Ask(kAbandonChanges, kSetupDialogTitle, MsgIcon::Question, false) == Answer::Yes;
}

}  // namespace ridgeline
