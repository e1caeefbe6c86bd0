/*
 * Works out, per shaft of a lobe data file, each lobe's ground angle from a datum, the angle the
 * nominal centerlines imply, and the difference between them, plus the lobe separation per
 * cylinder. LobePhasing drives it: it classes each contents entry by its lobe number (KindOf),
 * takes the centerline through CenterlineOf (the optional callback, else the stored MeasuredCL),
 * removes the setup's slot adjustment and picks the keyway or a lobe as datum. NominalCenterlines
 * supplies the expected centerline per kind, and Separations pairs intakes with exhausts through
 * SeparationPartner. PhasingCenterlinesFromLift builds the callback from lift curves, so it must
 * run before LobePhasing when those centerlines are wanted.
 */
#include "inspect/phasing.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "lobe/cam_lobe.h"
#include "lobe/centerline.h"
#include "lobe/finite_lift.h"
#include "lobe/lobe_timing.h"
#include "storage/lobe_data_file.h"
#include "setup/cam_def_conversion.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

// F is a kind of its own; None covers every number the phasing skips.
enum class LobeKind { None, Intake, Exhaust, F };

// Classes by sign and size: 0 and magnitudes 1000..2000 are None, anything above 2000 is F, other
// negatives are Exhaust and other positives are Intake. So 101 is an intake, -203 an exhaust, 2003
// an F lobe and 1500 None; a number below -2000 still counts as an exhaust.
LobeKind KindOf(int lobeNumber) {
    const int a = std::abs(lobeNumber);
    if (lobeNumber == 0 || (a >= 1000 && a <= 2000)) return LobeKind::None;
    if (lobeNumber > 2000) return LobeKind::F;
    return lobeNumber < 0 ? LobeKind::Exhaust : LobeKind::Intake;
}

// The median of angles that may straddle +-180: taken on their offsets from the first one.
double AngleMedian(std::vector<double> angles) {
    // Needs at least one angle, since front() on an empty vector is undefined. Offsets from the
    // first angle keep a cluster around +-180 together: 170, -175 and 178 become 0, 15 and 8, sort
    // to 0, 8, 15, and the median 8 maps back to 178.
    const double ref = angles.front();
    for (double& a : angles) a = WrapAngle180(a - ref);
    std::sort(angles.begin(), angles.end());
    const std::size_t n = angles.size();
    // An even count averages the two middle offsets.
    const double mid = n % 2 ? angles[n / 2] : (angles[n / 2 - 1] + angles[n / 2]) / 2;
    return WrapAngle180(ref + mid);
}

// One lobe of the shaft being phased. Position is Centerline less the slot adjustment, wrapped, so
// Centerline - Position gives the adjustment back up to whole turns.
struct ShaftLobe {
    int LobeNumber = 0;
    LobeKind Kind = LobeKind::None;
    double Centerline = 0;  // MeasuredCL: engine referred
    double Position = 0;    // on the shaft, from the rotary zero
};

// The nominal engine centerline of each kind on one shaft.
std::map<LobeKind, double> NominalCenterlines(const std::vector<ShaftLobe>& lobes,
                                              const PhasingNominal& nominal) {
    // Every kind present first gets the median of its lobes' centerlines; F lobes only ever get
    // this median.
    std::map<LobeKind, std::vector<double>> byKind;
    for (const ShaftLobe& l : lobes) byKind[l.Kind].push_back(l.Centerline);
    std::map<LobeKind, double> result;
    for (const auto& [kind, values] : byKind) result[kind] = AngleMedian(values);

    std::optional<double> intake = nominal.IntakeCenterline;
    std::optional<double> exhaust = nominal.ExhaustCenterline;
    // With both centerlines given, Lsa is unused. Example: intake 108 and Lsa 112 with no exhaust
    // put the exhausts at -4; with neither given and an intake median of 106, the exhausts go to
    // -6 while the intakes keep their median.
    if (nominal.Lsa) {
        if (intake && !exhaust)
            exhaust = *intake - *nominal.Lsa;
        else if (exhaust && !intake)
            intake = *exhaust + *nominal.Lsa;
        else if (!intake && !exhaust && result.count(LobeKind::Intake))
            exhaust = result[LobeKind::Intake] - *nominal.Lsa;
    }
    // Given or derived values replace the medians and may add a kind that no lobe of the shaft
    // has, which the lookups in LobePhasing never ask for.
    if (intake) result[LobeKind::Intake] = WrapAngle180(*intake);
    if (exhaust) result[LobeKind::Exhaust] = WrapAngle180(*exhaust);
    return result;
}

// A callback that is empty, or that returns nullopt for this entry, leaves the stored MeasuredCL.
double CenterlineOf(const ContentsEntry& e, const PhasingCenterlines& centerlines) {
    if (centerlines)
        if (const std::optional<double> c = centerlines(e)) return *c;
    return e.MeasuredCL;
}

// Per cylinder of the shaft's intakes, the first intake's separation from its partner.
std::vector<PhasingSeparation> Separations(const LbfImage& image, int shaft, const PhasingCenterlines& centerlines) {
    std::vector<PhasingSeparation> out;
    // Only intakes lead a pair, and only the first intake listed for a cylinder counts; a cylinder
    // whose intake finds no exhaust is left out.
    for (const ContentsEntry& e : image.Entries) {
        if (e.ShaftNumber != shaft || KindOf(e.LobeNumber) != LobeKind::Intake) continue;
        // Intake numbers are positive, so the remainder gives the cylinder without abs.
        const int cylinder = e.LobeNumber % 100;
        if (std::any_of(out.begin(), out.end(),
                        [&](const PhasingSeparation& s) { return s.Cylinder == cylinder; }))
            continue;
        // The separation is the intake centerline less the partner's, wrapped: 106 and -6 give
        // 112.
        if (const int k = SeparationPartner(image.Entries, shaft, e.LobeNumber); k >= 0)
            out.push_back({cylinder, WrapAngle180(CenterlineOf(e, centerlines) -
                                                  CenterlineOf(image.Entries[static_cast<std::size_t>(k)], centerlines))});
    }
    // Sorted by cylinder, whatever order the contents table has.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.Cylinder < b.Cylinder; });
    return out;
}

}  // namespace

// Works in two passes: the first looks only at the entries of `shaft`, the second only at those of
// other shafts. A match with the same cylinder and letter returns at once; otherwise the first
// same-cylinder match of either pass is kept. So for intake 201 on shaft 1, an exhaust -101 on
// shaft 1 is only the fallback, and an exhaust -201 on shaft 2 is what is returned.
int SeparationPartner(const std::vector<ContentsEntry>& entries, int shaft, int lobeNumber) {
    const LobeKind kind = KindOf(lobeNumber);
    if (kind != LobeKind::Intake && kind != LobeKind::Exhaust) return -1;
    const LobeKind wanted = kind == LobeKind::Intake ? LobeKind::Exhaust : LobeKind::Intake;
    // The letter is the hundreds digit of the magnitude: 203 is cylinder 3, letter 2.
    const int cylinder = std::abs(lobeNumber) % 100, letter = std::abs(lobeNumber) / 100;
    int any = -1;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ContentsEntry& e = entries[i];
            // Pass 0 skips other shafts, and pass 1 skips this one.
            if ((pass == 0) != (e.ShaftNumber == shaft) || KindOf(e.LobeNumber) != wanted) continue;
            const int a = std::abs(e.LobeNumber);
            if (a % 100 != cylinder) continue;
            if (a / 100 == letter) return static_cast<int>(i);
            if (any < 0) any = static_cast<int>(i);
        }
    return any;
}

// Splits the number the same way SeparationPartner does. F lobes are indexed by the magnitude less
// 2000, so 2003 is F slot 3; None gives a default slot.
LobeSlot SlotOfLobeNumber(int lobeNumber) {
    const int a = std::abs(lobeNumber);
    switch (KindOf(lobeNumber)) {
        case LobeKind::Intake:
            return MakeLobeSlot(SlotKind::Intake, a % 100, a / 100);
        case LobeKind::Exhaust:
            return MakeLobeSlot(SlotKind::Exhaust, a % 100, a / 100);
        case LobeKind::F:
            return MakeLobeSlot(SlotKind::FLobe, a - 2000);
        case LobeKind::None:
            break;
    }
    return LobeSlot{};
}

double LiftCurveCenterline(const CamLobe& lobe, const AnalysisSettings& settings) {
    const CurveGrid& lift = lobe.Curves[kCLift];
    // Grid index k stands for the true cam angle k + FractionalAngShift.
    const double c = CenterlineByMethod(std::span<const float>(lift.data(), lift.size()), settings.DefaultCenterlineMethod,
                                        360, settings.CustomValues, kGridMin);
    // The centerline is taken on the grid, then shifted by the fractional angle the grid index
    // does not carry, and wrapped into -180..180.
    return WrapAngle180(c + lobe.FractionalAngShift);
}

PhasingCenterlines PhasingCenterlinesFromLift(const std::string& path, const AnalysisSettings& settings,
                                              std::string& error, int& flag) {
    // Centerlines keyed by (shaft, lobe number); entries missing from it fall back to MeasuredCL
    // through CenterlineOf.
    std::map<std::pair<int, int>, double> found;
    LbfImage image;
    // Records only the first failure: a later one, or any failure when `error` is non-empty on
    // entry, changes neither `error` nor `flag`.
    const auto fail = [&](int f, const std::string& text) {
        if (!error.empty()) return;
        flag = f;
        error = text;
    };
    if (const int f = C2HeadRead(path, image); f != kLbfOk) {
        fail(f, std::string(LbfErrorText(f)) + ": " + path);
        // An unreadable header gives an empty callback, so every lobe keeps its stored centerline.
        return {};
    }
    for (const ContentsEntry& e : image.Entries) {
        if (KindOf(e.LobeNumber) == LobeKind::None) continue;
        CamLobe lobe;
        const std::string name = path + ":" + std::to_string(e.ShaftNumber) + ":" + std::to_string(e.LobeNumber);
        // A lobe that fails to read, or has non-finite lift, is skipped rather than ending the
        // loop; the other lobes still get lift centerlines.
        if (const int f = C2DataRead(lobe, path, e.ShaftNumber, e.LobeNumber, settings); f != kLbfOk) {
            fail(f, std::string(LbfErrorText(f)) + ": " + name);
            continue;
        }
        if (const std::string bad = NonFiniteLiftMessage(lobe); !bad.empty()) {
            fail(kLbfInvalid, path + ": " + bad);
            continue;
        }
        found[{e.ShaftNumber, e.LobeNumber}] = LiftCurveCenterline(lobe, settings);
    }
    // The map is moved into the callback, which owns it after this call returns.
    return [found = std::move(found)](const ContentsEntry& e) -> std::optional<double> {
        const auto it = found.find({e.ShaftNumber, e.LobeNumber});
        return it == found.end() ? std::nullopt : std::optional<double>(it->second);
    };
}

std::string PhasingDatumText(const ShaftPhasing& shaft) {
    // Depends only on KeywayDatum; the report names the actual datum lobe from DatumLobe.
    return shaft.KeywayDatum ? "keyway" : "lobe 1";
}

std::vector<ShaftPhasing> LobePhasing(const LbfImage& image, const PhasingNominal& nominal, int onlyShaft,
                                      const PhasingCenterlines& centerlines) {
    const MeasurementSetup setup = GetMeasurementSetup(image.Header.Def);
    std::vector<ShaftPhasing> result;
    // Shafts run from 1 to kShaftCount, so results come in shaft order; a shaft with no phaseable
    // lobe gives no entry.
    for (int shaft = 1; shaft <= kShaftCount; ++shaft) {
        if (onlyShaft != 0 && shaft != onlyShaft) continue;
        std::vector<ShaftLobe> lobes;
        for (const ContentsEntry& e : image.Entries) {
            if (e.ShaftNumber != shaft) continue;
            const LobeKind kind = KindOf(e.LobeNumber);
            if (kind == LobeKind::None) continue;
            const double adj = MeasuredAdjForCL(setup, SlotOfLobeNumber(e.LobeNumber));
            const double cl = CenterlineOf(e, centerlines);
            // Position removes the stand's adjustment: a centerline of 110 with an adjustment of
            // 20 sits at 90 on the shaft.
            lobes.push_back({e.LobeNumber, kind, cl, WrapAngle180(cl - adj)});
        }
        if (lobes.empty()) continue;

        ShaftPhasing sp;
        sp.Shaft = shaft;
        // The keyway angle is the first value of the shaft's pair; 10000 means none was measured.
        const float keyway = image.Header.PerShaft[static_cast<std::size_t>(2 * (shaft - 1))];
        // On a plain test stand the end of the session turns every lobe centerline by the stand
        // adjustment but leaves the keyway angle as measured, so the two no longer share a zero.
        sp.KeywayDatum = keyway != kPerShaftNotSet && setup.TestLocation != kTestStand;
        // Lobe 1 is intake 1 when the shaft has it, else the first lobe the file lists.
        const auto first =
            std::find_if(lobes.begin(), lobes.end(), [](const ShaftLobe& l) { return l.LobeNumber == 1; });
        const ShaftLobe& datumLobe = first != lobes.end() ? *first : lobes.front();
        // 0 when the keyway is the datum.
        sp.DatumLobe = sp.KeywayDatum ? 0 : datumLobe.LobeNumber;
        const double datum = sp.KeywayDatum ? static_cast<double>(keyway) : datumLobe.Position;

        const std::map<LobeKind, double> nominalCl = NominalCenterlines(lobes, nominal);
        double minError = 0, maxError = 0;
        for (const ShaftLobe& l : lobes) {
            // This is the slot adjustment again, recovered from the stored angles; any whole-turn
            // difference vanishes in the wraps below.
            const double adj = l.Centerline - l.Position;
            PhasingLobe p;
            p.LobeNumber = l.LobeNumber;
            p.Angle = WrapAngle180(l.Position - datum);
            // The nominal centerline goes through the same adjustment and datum as the
            // measurement. Example: a datum at 10 and a position of 100 give an Angle of 90;
            // nominal 108 less adjustment 20 less datum 10 gives 78, so the Error is 12.
            p.Nominal = WrapAngle180(nominalCl.at(l.Kind) - adj - datum);
            p.Error = WrapAngle180(p.Angle - p.Nominal);
            // The first lobe seeds both extremes, so Spread stays 0 for a single lobe.
            minError = sp.Lobes.empty() ? p.Error : std::min(minError, p.Error);
            maxError = sp.Lobes.empty() ? p.Error : std::max(maxError, p.Error);
            sp.Lobes.push_back(p);
        }
        sp.Spread = maxError - minError;
        sp.Separations = Separations(image, shaft, centerlines);
        result.push_back(std::move(sp));
    }
    return result;
}

}  // namespace ridgeline
