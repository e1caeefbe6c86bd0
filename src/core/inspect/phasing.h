#pragma once
// Lobe phasing: where each lobe of a shaft is ground relative to the keyway (or to lobe 1 when the
// shaft has no measured keyway), where the measurement setup says it should be, and the lobe
// separation per cylinder. The positions come from a lobe data file's header and contents table
// and from each lobe's centerline: the stored one, or (PhasingCenterlinesFromLift) the centerline
// of its lift curve by the centerline method the analysis settings select.
//
// Angles are cam degrees. A lobe's position on the shaft is its MeasuredCL less MeasuredAdjForCL
// for its slot: the measuring stand added that adjustment (firing order, crank throws, bore and
// piston angles, cam advance) to refer the measured position to the engine, so taking it off again
// gives the angle at which the lobe is ground, counted from the rotary zero like the keyway angle.
// Files of a plain test stand (test location 0) are phased from lobe 1 even when a keyway was
// measured: their lobe centerlines carry the stand adjustment, the keyway angle does not.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lobe/analysis_settings.h"
#include "lobe/cam_lobe.h"
#include "setup/shaft_def.h"
#include "storage/lbf_image.h"

namespace ridgeline {

struct PhasingLobe {
    int LobeNumber = 0;
    double Angle = 0;    // measured position from the datum, -180..180
    double Nominal = 0;  // the position the setup and the nominal centerlines imply, -180..180
    double Error = 0;    // Angle - Nominal, -180..180
};

struct PhasingSeparation {
    int Cylinder = 0;
    double Lsa = 0;  // intake centerline less exhaust centerline, cam degrees
};

struct ShaftPhasing {
    int Shaft = 0;
    bool KeywayDatum = false;  // false: the datum is lobe 1
    int DatumLobe = 0;         // the lobe number of the datum lobe when KeywayDatum is false
    std::vector<PhasingLobe> Lobes;
    std::vector<PhasingSeparation> Separations;
    double Spread = 0;  // largest less smallest error
};

// The design centerlines, engine referred, cam degrees. Each one left empty is taken from the
// lobes themselves: the median of that kind's measured centerlines, so that one misplaced lobe
// shows its whole error instead of smearing it over the rest.
struct PhasingNominal {
    std::optional<double> IntakeCenterline;
    std::optional<double> ExhaustCenterline;
    // Lobe separation: with an intake centerline, places the exhaust at intake - Lsa (and the
    // other way round); with neither, places the exhausts relative to the intakes' median.
    std::optional<double> Lsa;
};

// The engine-referred centerline of a lobe in cam degrees; nothing keeps the stored MeasuredCL.
using PhasingCenterlines = std::function<std::optional<double>(const ContentsEntry&)>;

// The centerline of a lobe's lift curve (C LIFT) by the centerline method `settings` select, as
// `figures` lists it among its centerline methods: engine-referred cam degrees, -180..180.
double LiftCurveCenterline(const CamLobe& lobe, const AnalysisSettings& settings);

// Centerlines taken from each lobe's lift curve (LiftCurveCenterline), read from `path` under
// `settings` as the program opens them. A lobe that cannot be read, or whose
// lift is not finite everywhere, is named in `error` with its error flag in `flag` (the first one)
// and keeps its stored value.
PhasingCenterlines PhasingCenterlinesFromLift(const std::string& path, const AnalysisSettings& settings,
                                              std::string& error, int& flag);

// "keyway" or "lobe 1".
std::string PhasingDatumText(const ShaftPhasing& shaft);

// Phasing of every shaft of a file (or only `onlyShaft` when it is not 0) that holds at least one
// intake, exhaust or F lobe, in shaft order; lobes in the contents table's order.
std::vector<ShaftPhasing> LobePhasing(const LbfImage& image, const PhasingNominal& nominal = {},
                                      int onlyShaft = 0, const PhasingCenterlines& centerlines = {});

// The index in `entries` of the lobe a lobe separation pairs with lobe `lobeNumber` of `shaft`: for
// an intake the exhaust of the same cylinder and valve letter (of any letter when there is none),
// for an exhaust the intake likewise; this shaft first, then the others (a shaft per bank or per
// valve kind). -1 when there is none or the lobe is neither.
int SeparationPartner(const std::vector<ContentsEntry>& entries, int shaft, int lobeNumber);

// The setup slot (kind, cylinder, valve letter) a lobe number stands for; journals and
// unknown numbers give an empty slot.
LobeSlot SlotOfLobeNumber(int lobeNumber);

}  // namespace ridgeline
