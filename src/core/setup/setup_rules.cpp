/*
 * Holds the rules behind the setup dialog: the default setup, the entry rule for each box, the
 * even-fire crank angles, and the checks run before a setup may be saved. Each Enter* function
 * turns box text into a FieldEntry holding the value, the text to show and a beep. Count, map and
 * crank boxes parse strictly and throw RidgelineError; the others read leniently and fall back to
 * 0. ExitChecks runs the general limits, then the shaft, keyway, map, firing-order and crank-angle
 * passes in that order, and returns the first failure with its page. Map and firing-order entry
 * rewrite the crank angles unless odd fire is on.
 */
#include "setup/setup_rules.h"

#include <cmath>
#include <limits>
#include <vector>

#include "setup/lobe_id.h"
#include "util/error_trace.h"
#include "util/number_scan.h"
#include "util/numbers.h"
#include "util/text.h"

namespace ridgeline {
namespace {

// ---- Slots ------------------------------------------------------------------------------------

bool IsValveLobe(const LobeSlot& s) {
    return s.Kind == static_cast<std::int16_t>(SlotKind::Intake) || s.Kind == static_cast<std::int16_t>(SlotKind::Exhaust);
}
bool IsKeyway(const LobeSlot& s) {
    return s.Kind == static_cast<std::int16_t>(SlotKind::Keyway) ||
           s.Kind == static_cast<std::int16_t>(SlotKind::KeywayExhaust);
}

// Slots of a shaft up to (not including) its first empty slot.
int ShaftLength(const ShaftDef& shaft) {
    // Slots are 1-based. A shaft of journal, intake, exhaust and journal followed by an empty slot
    // has length 4, and every check ignores slots after the first empty one.
    int n = 0;
    while (n < kSlotsPerShaft && shaft.Slot(n + 1).Kind != 0) ++n;
    return n;
}

// Shafts 1 and 2 share one camshaft page and shafts 3 and 4 the other; a failing shaft reports the
// page that shows it.
int PageOfShaft(int shaft) { return shaft <= 2 ? kPageCamshaftsA : kPageCamshaftsB; }

// The cylinder count the checks can work with, for the even-fire rules.
int UsableCylinders(const MeasurementSetup& s) { return s.CylinderCount >= 1 && s.CylinderCount <= kMaxCylinders ? s.CylinderCount : 0; }

// Turns a 1-based position into an array index; callers pass at least 1.
std::size_t Ix(int oneBased) { return static_cast<std::size_t>(oneBased - 1); }

// ---- Validation passes -----------------------------------------------------------------------

bool SameValve(const LobeSlot& a, const LobeSlot& b) {
    // Two slots are the same valve when kind, cylinder and valve letter all match, so intake 2a
    // and exhaust 2a differ.
    return a.Kind == b.Kind && a.Cylinder == b.Cylinder && a.ValveLetter == b.ValveLetter;
}

// Scans every slot of every shaft in use except the slot itself.
bool UsedElsewhere(const MeasurementSetup& s, int shaft, int slot) {
    const LobeSlot& me = s.Shaft(shaft).Slot(slot);
    for (int sh = 1; sh <= s.CamCount; ++sh) {
        const int len = ShaftLength(s.Shaft(sh));
        for (int j = 1; j <= len; ++j)
            if ((sh != shaft || j != slot) && SameValve(me, s.Shaft(sh).Slot(j))) return true;
    }
    return false;
}

SetupCheck CheckShaftLobes(const MeasurementSetup& s) {
    for (int shaft = 1; shaft <= s.CamCount; ++shaft) {
        const int len = ShaftLength(s.Shaft(shaft));
        for (int slot = 1; slot <= len; ++slot) {
            const LobeSlot& ls = s.Shaft(shaft).Slot(slot);
            if (!IsValveLobe(ls)) continue;
            // The cylinder range is checked before duplicates, so a slot with a bad cylinder
            // reports that even if it also repeats.
            if (ls.Cylinder < 1 || ls.Cylinder > s.CylinderCount)
                return {"Invalid cylinder number on camshaft diagram.", PageOfShaft(shaft)};
            if (UsedElsewhere(s, shaft, slot)) {
                int valves = ls.Kind == static_cast<std::int16_t>(SlotKind::Intake) ? s.IntakeValves : s.ExhaustValves;
                std::string msg = "Cylinder " + LobeIDString(ls) + " used twice on diagram.";
                // The hint about valve letters is added only when the cylinder has more than one
                // valve of that kind.
                if (valves > 1) msg += "  (Use a,b,c to identify multiple valves.)";
                return {msg, PageOfShaft(shaft)};
            }
        }
    }
    return {};
}

// Rules 8 and 9 per shaft; a shaft that passes gets its keyway reference pointed at a lobe.
SetupCheck CheckKeyways(MeasurementSetup& s) {
    for (int shaft = 1; shaft <= s.CamCount; ++shaft) {
        ShaftDef& sd = s.Shaft(shaft);
        const int len = ShaftLength(sd);
        int keyways = 0, firstLobe = 0;
        for (int slot = 1; slot <= len; ++slot) {
            keyways += IsKeyway(sd.Slot(slot));
            if (firstLobe == 0 && IsValveLobe(sd.Slot(slot))) firstLobe = slot;
        }
        // More than one keyway fails at once, and a shaft without a keyway is left as it is.
        if (keyways > 1) return {"Maximum of one keyway per shaft allowed.", PageOfShaft(shaft)};
        if (keyways == 0) continue;
        if (firstLobe == 0) return {"Every shaft with a keyway must also have at least one lobe", PageOfShaft(shaft)};
        // A reference outside the shaft's length, or on a journal or keyway, is moved to the first
        // valve lobe. This changes the setup, and a failure on a later shaft leaves earlier shafts
        // already changed.
        bool refIsLobe = sd.KeyRefLobe >= 1 && sd.KeyRefLobe <= len && IsValveLobe(sd.Slot(sd.KeyRefLobe));
        if (!refIsLobe) sd.KeyRefLobe = static_cast<std::int16_t>(firstLobe);
    }
    return {};
}

SetupCheck CheckCylinderMap(const MeasurementSetup& s) {
    const int n = s.CylinderCount;
    for (int p = 1; p <= n; ++p) {
        const int c = s.CylinderMap[Ix(p)];
        // Zero gets its own message and is checked first; only the first n positions are looked
        // at.
        if (c == 0) return {"Cylinder Map has an invalid cylinder number 0.", kPageEngineMap};
        // A negative number is no cylinder either.
        if (c > n || c < 0) return {"Invalid cylinder number on piston map", kPageEngineMap};
        // Whichever position holds cylinder 1 must have crank angle 0, the reference for all the
        // others.
        if (c == 1 && s.CrankAngles[Ix(p)] != 0)
            return {"The crankshaft angle for cylinder 1 must be 0 degrees.", kPageEngineMap};
        // Each pair is met twice, so a duplicate is reported at the first of its two positions.
        for (int q = 1; q <= n; ++q)
            if (q != p && s.CylinderMap[Ix(q)] == c)
                return {"You can not use the same number twice on the cylinder map.", kPageEngineMap};
    }
    return {};
}

SetupCheck CheckFiringOrder(const MeasurementSetup& s) {
    const int n = s.CylinderCount;
    // ExitChecks has already made n at least 1 before this pass runs.
    if (n != 0 && s.FiringOrder[0] != 1) return {"The Firing Order must start with 1", kPageEngineMap};
    for (int f = 1; f <= n; ++f) {
        const int c = s.FiringOrder[Ix(f)];
        if (c < 1 || c > n) return {"Invalid firing order", kPageEngineMap};
        for (int g = 1; g <= n; ++g)
            if (g != f && s.FiringOrder[Ix(g)] == c)
                return {"You can not use the same number twice in the firing order.", kPageEngineMap};
    }
    return {};
}

// Map position (1-based) of a cylinder among the first n positions, 0 when absent.
int MapPositionOf(const MeasurementSetup& s, int cylinder, int n) {
    for (int p = 1; p <= n; ++p)
        if (s.CylinderMap[Ix(p)] == cylinder) return p;
    return 0;
}
// Firing position (1-based) of a cylinder among the first n, 0 when absent.
int FiringPositionOf(const MeasurementSetup& s, int cylinder, int n) {
    for (int f = 1; f <= n; ++f)
        if (s.FiringOrder[Ix(f)] == cylinder) return f;
    return 0;
}

SetupCheck CheckCrankAngles(const MeasurementSetup& s) {
    const int n = s.CylinderCount;
    // Starting from minus infinity lets the first angle pass, whatever it is.
    float previous = -std::numeric_limits<float>::infinity();
    for (int f = 1; f <= n; ++f) {
        int p = MapPositionOf(s, s.FiringOrder[Ix(f)], n);
        if (p == 0) continue;  // cannot happen once the map and firing order passed
        float angle = s.CrankAngles[Ix(p)];
        // Angles must not fall along the firing order; equal angles pass. Firing 1-3-4-2 with
        // those cylinders at 0, 180, 360 and 540 passes, while swapping the angles of 3 and 4
        // fails.
        if (angle < previous) return {"Crankshaft angles do not agree with firing order.", kPageEngineMap};
        previous = angle;
    }
    return {};
}

// ---- Entry formatting ---------------------------------------------------------------------------

// A value that rounds to zero shows without a sign.
std::string Fixed(double v, int decimals) { return UnsignedZeroText(v, decimals); }

// "#0.0##": at least one decimal, at most three.
std::string OneToThreeDecimals(double v) {
    // Trims trailing zeros but keeps one decimal. 1.5 written as 1.500 becomes 1.50, then 1.5,
    // while 2 stops at 2.0.
    std::string s = Fixed(v, 3);
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
    return s;
}

// Reads a number at the start of the text and ignores what follows; text with no leading number
// reads as 0.
double Lenient(std::string_view text) { return NumberAtStart(text).value_or(0); }

double StrictWhole(std::string_view text) {
    auto v = WholeTextNumber(text);
    // The whole text must be a number, or error code 13 is raised for the error report. The value
    // is truncated toward zero, so 3.9 gives 3 and -2.5 gives -2.
    if (!v) throw RidgelineError(13, "Type mismatch");
    return std::trunc(*v);
}

std::int16_t StrictInteger(std::string_view text) {
    double v = StrictWhole(text);
    // A value outside -32768..32767 raises code 6 instead of wrapping.
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        throw RidgelineError(6, "Overflow");
    return static_cast<std::int16_t>(v);
}

// Clamps to 16 bits instead of throwing, so 70000 gives 32767.
std::int16_t ToInteger(double v) {
    v = std::trunc(v);
    if (v < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
    if (v > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(v);
}

}  // namespace

// One cam, one cylinder, and one intake and one exhaust valve on a test stand. Shaft 1 holds
// journal, intake, exhaust and journal and is empty from slot 5. The firing order and map hold
// cylinder 1, with the other entries 0.
MeasurementSetup DefaultMeasurementSetup() {
    MeasurementSetup s;
    s.Name = "Default Measurement Setup";
    s.TestLocation = kTestStand;
    s.RotaryOnCrank = 0;
    s.LinearOnValve = false;
    s.MotionFlags = 0;
    s.CamCount = s.CylinderCount = s.IntakeValves = s.ExhaustValves = 1;
    s.VBlock = false;
    s.ValveLayout = 0;
    s.CamAdvance = 0;
    s.PistonAngle = 90.0f;
    s.Lash.fill(0);
    s.RockerRatio.fill(1.5f);
    s.Shafts = {};
    ShaftDef& shaft = s.Shaft(1);
    shaft.Slot(1).Kind = static_cast<std::int16_t>(SlotKind::Journal);
    shaft.Slot(2) = {static_cast<std::int16_t>(SlotKind::Intake), false, 1, 0, 0};
    shaft.Slot(3) = {static_cast<std::int16_t>(SlotKind::Exhaust), false, 1, 0, 0};
    shaft.Slot(4).Kind = static_cast<std::int16_t>(SlotKind::Journal);
    s.BoreAngles.fill(0);
    s.FiringOrder = {1};
    s.CylinderMap = {1};
    s.CrankAngles.fill(0);
    return s;
}

// Joins the first count entries with dashes, never more than 16. {1,3,4,2} with count 4 gives
// 1-3-4-2, and a count below 1 gives empty text.
std::string FiringOrderString(const std::array<std::int16_t, 16>& firingOrder, int count) {
    std::string s;
    for (int i = 0; i < std::min(count, kMaxCylinders); ++i) {
        if (i > 0) s += '-';
        s += std::to_string(firingOrder[static_cast<std::size_t>(i)]);
    }
    return s;
}

// For 7 cylinders, the second firing gets 720 / 7 = 102 rather than 102.857; a count below 1 gives
// 0.
int EvenFireAngle(int firingPosition, int cylinderCount) {
    if (cylinderCount < 1) return 0;
    // Whole degrees, truncated: 720 x (f - 1) / n in integers avoids 359.999... for 360.
    return 720 * (firingPosition - 1) / cylinderCount;
}

void SetEvenFireAngles(MeasurementSetup& s) {
    const int n = UsableCylinders(s);
    for (int p = 1; p <= n; ++p) {
        // Each position gets the angle of its cylinder's place in the firing order, and a position
        // whose cylinder is missing from the order keeps its angle. For 4 cylinders firing
        // 1-3-4-2, the position holding cylinder 4 gets 720*2/4 = 360.
        int f = FiringPositionOf(s, s.CylinderMap[Ix(p)], n);
        if (f != 0) s.CrankAngles[Ix(p)] = static_cast<float>(EvenFireAngle(f, n));
    }
}

// A cylinder missing from the firing order, or any angle off its even-fire value, makes the setup
// odd fire. A count outside 1..16 reads as even fire.
bool IsOddFire(const MeasurementSetup& s) {
    const int n = UsableCylinders(s);
    for (int p = 1; p <= n; ++p) {
        int f = FiringPositionOf(s, s.CylinderMap[Ix(p)], n);
        if (f == 0 || s.CrankAngles[Ix(p)] != static_cast<float>(EvenFireAngle(f, n))) return true;
    }
    return false;
}

SetupCheck ExitChecks(MeasurementSetup& s) {
    // General limits come first, so the later passes can index the 16-entry arrays and the four
    // shafts by the counts.
    if (s.CamCount < 1) return {"Minimum number of camshafts is 1.", kPageGeneral};
    if (s.CamCount > kShaftCount) return {"Maximum number of camshafts is 4.", kPageGeneral};
    // The engine map holds 16 positions; a count outside 1..16 cannot be checked or measured.
    if (s.CylinderCount < 1) return {"Minimum number of cylinders is 1.", kPageGeneral};
    if (s.CylinderCount > kMaxCylinders) return {"Maximum number of cylinders is 16.", kPageGeneral};
    if (s.VBlock && s.CylinderCount % 2 != 0)
        return {"V Block engines must have an even number of cylinders.", kPageGeneral};
    // Both stand locations forbid measuring valve motion and a crank-mounted rotary sensor.
    const bool stand = s.TestLocation == kTestStand || s.TestLocation == kStandTdcOffset;
    if (stand && s.LinearOnValve) return {"Valve motion can not be measured on a stand.", kPageGeneral};
    if (stand && s.RotaryOnCrank != 0)
        return {"Rotary sensor can not be on crankshaft when measuring on a stand.", kPageGeneral};
    // Lobes come before keyways, and the map and firing order before the crank angles, which look
    // up positions through both.
    if (SetupCheck c = CheckShaftLobes(s); !c.Valid()) return c;
    if (SetupCheck c = CheckKeyways(s); !c.Valid()) return c;
    for (auto pass : {CheckCylinderMap, CheckFiringOrder, CheckCrankAngles})
        if (SetupCheck c = pass(s); !c.Valid()) return c;
    return {};
}

bool MSetupIsChanged(const MeasurementSetup& a, const MeasurementSetup& b) {
    // The names are trimmed by QPTrim before comparing, so a name that differs only in what QPTrim
    // removes is no change.
    MeasurementSetup x = a, y = b;
    x.Name = QPTrim(x.Name);
    y.Name = QPTrim(y.Name);
    return x != y;
}

bool MSetupIsChanged(const MeasurementSetup& a, const MeasurementSetup& b, const std::array<ValveTrainAdj, 2>& vtA,
                     const std::array<ValveTrainAdj, 2>& vtB) {
    return MSetupIsChanged(a, b) || vtA != vtB;
}

FieldEntry EnterCount(std::string_view text) {
    std::int16_t v = StrictInteger(text);
    // The shown text is rebuilt from the parsed integer, so 4.7 shows as 4.
    return {static_cast<double>(v), std::to_string(v), false};
}

FieldEntry EnterCamAdvance(std::string_view text, std::int16_t testLocation) {
    double v = Lenient(text);
    // Values beyond ±360 are clamped and beep, so 400 stores 360. The stand shows one decimal and
    // every other location three. The stored value is read back from the shown text, so 12.34 on a
    // stand stores 12.3.
    bool beep = v < -360 || v > 360;
    if (v < -360) v = -360;
    if (v > 360) v = 360;
    std::string shown = Fixed(v, testLocation != kTestStand ? 3 : 1);
    return {Lenient(shown), shown, beep};
}

FieldEntry EnterPistonAngle(std::string_view text) {
    double v = Lenient(text);
    // The value keeps its full precision; only the text is rounded to two decimals. Rocker ratio
    // and bore angle do the same.
    return {v, Fixed(v, 2), false};
}

FieldEntry EnterLash(std::string_view text) {
    // Read in the display unit and stored in inches; the text goes back to the display unit with
    // five decimals.
    double inches = FromDisplay(Lenient(text));
    return {inches, QPTrim(DisplayText(inches, 1, 5)), false};
}

FieldEntry EnterRockerRatio(std::string_view text) {
    double v = Lenient(text);
    return {v, OneToThreeDecimals(v), false};
}

FieldEntry EnterBoreAngle(std::string_view text) {
    double v = Lenient(text);
    return {v, Fixed(v, 3), false};
}

FieldEntry EnterCrankAngle(std::string_view text) {
    // Parsed strictly and truncated as in StrictWhole, then clamped to the float range, narrowed
    // to float and shown without decimals.
    double v = static_cast<float>(ClampToSingle(StrictWhole(text)));
    return {v, Fixed(v, 0), false};
}

FieldEntry EnterCylinderMap(std::string_view text, MeasurementSetup& setup, int position, bool oddFire) {
    std::int16_t v = StrictInteger(text);
    // Positions outside 1..16 are parsed but not stored.
    if (position >= 1 && position <= kMaxCylinders) setup.CylinderMap[Ix(position)] = v;
    // Without odd fire, the whole map's angles are recomputed, so a map edit moves crank angles at
    // once.
    if (!oddFire) SetEvenFireAngles(setup);
    return {static_cast<double>(v), std::to_string(v), false};
}

bool EnterFiringOrder(std::string_view text, MeasurementSetup& setup, bool oddFire, std::string& shown) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Splits on every dash and keeps empty pieces. Text like 1--3, a leading or trailing dash, or
    // empty text each yield an empty part and are refused before anything is stored.
    while (true) {
        auto dash = text.find('-', start);
        parts.push_back(text.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    for (std::string_view p : parts)
        if (p.empty()) return false;
    std::array<std::int16_t, 16> order{};
    // Each part is read leniently and clamped to 16 bits, so a non-number part becomes 0 and is
    // left for CheckFiringOrder. Parts after the sixteenth are dropped, and unused entries become
    // 0.
    for (std::size_t i = 0; i < parts.size() && i < order.size(); ++i) order[i] = ToInteger(Lenient(parts[i]));
    setup.FiringOrder = order;
    // The shown text covers only CylinderCount entries, so extra parts are stored but not shown.
    shown = FiringOrderString(setup.FiringOrder, setup.CylinderCount);
    if (!oddFire) SetEvenFireAngles(setup);
    return true;
}

// Engine without offset is -1; the other three choices map to their named locations.
std::int16_t ChooseTestLocation(bool engine, bool useTdcOffset) {
    if (engine && useTdcOffset) return kEngineTdcOffset;
    if (engine) return -1;
    return useTdcOffset ? kStandTdcOffset : kTestStand;
}

// Ticking keeps the side: a stand location becomes the stand offset, and anything else the engine
// offset. Unticking maps the stand offset back to the test stand and any other location to -1.
std::int16_t TdcOffsetToggled(std::int16_t testLocation, bool ticked) {
    if (ticked) {
        bool standLike = testLocation == kTestStand || testLocation == kStandTdcOffset;
        return standLike ? kStandTdcOffset : kEngineTdcOffset;
    }
    if (testLocation == kStandTdcOffset) return kTestStand;
    return -1;
}

// Cam advance is disabled only at -1 and kEngine.
bool CamAdvanceEnabled(std::int16_t testLocation) { return testLocation != -1 && testLocation != kEngine; }

std::string CamAdvanceLabel(std::int16_t testLocation) {
    // Every location but the plain test stand labels the box TDC Offset, matching the three
    // decimals EnterCamAdvance uses there.
    return testLocation != kTestStand ? "TDC Offset" : "Cam Advance";
}

}  // namespace ridgeline
