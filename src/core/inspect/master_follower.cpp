#include "inspect/master_follower.h"

#include "lobe/data_calc.h"
#include "lobe/follower_geometry.h"

namespace ridgeline {
namespace {

constexpr double kFlat = -1;

double Normalised(double radius, bool zeroIsFlat) {
    return radius < 0 || (zeroIsFlat && radius == 0) ? kFlat : radius;
}

}  // namespace

double CamLiftFollowerRadius(const CamLobe& lobe) {
    // The measurement follower reads 0 as flat; the engine's follower reads 0 as a knife edge.
    if (AdjustTypeOf(lobe) == kAdjustDifferentFollower)
        return Normalised(lobe.ValveTrain.VTRollerRadius, false);
    return Normalised(lobe.MeasurementFollowerRadius, true);
}

CamLobe MasterForFollower(const CamLobe& master, double followerRadius, const AnalysisSettings& settings) {
    const double target = Normalised(followerRadius, false);
    if (master.LinearLoc != 0 || CamLiftFollowerRadius(master) == target) return master;
    CamLobe seen = master;
    // From the raw lift, whatever the master converted to before.
    seen.ValveTrain.AdjustType = kAdjustDifferentFollower;
    seen.ValveTrain.VTRollerRadius = static_cast<float>(target);
    DataCalc(seen, settings);
    return seen;
}

}  // namespace ridgeline
