#include "inspect/tolerance_band.h"

#include <cmath>

namespace ridgeline {

ToleranceBand DefaultToleranceBand() {
    ToleranceBand band;
    band.Zones = {
        {ZoneKind::LiftPercent, 0, 5, 0.0005, -0.0005},     // base circle and ramps
        {ZoneKind::LiftPercent, 5, 85, 0.0010, -0.0010},    // flanks
        {ZoneKind::LiftPercent, 85, 100, 0.0020, -0.0020},  // nose
    };
    return band;
}

std::optional<ToleranceZone> ZoneAt(const ToleranceBand& band, double angleFromCenterline,
                                    double liftPercent) {
    for (const ToleranceZone& z : band.Zones) {
        const double x = z.Kind == ZoneKind::Angle ? angleFromCenterline : liftPercent;
        if (x >= z.From && x <= z.To) return z;
    }
    return std::nullopt;
}

std::string CheckToleranceBand(const ToleranceBand& band) {
    auto limitOk = [](double v) { return std::isfinite(v) && v >= 0 && v <= kMaxToleranceLimit; };
    if (!limitOk(band.RunoutLimit)) return "runout limit out of range";
    if (!limitOk(band.VelocityLimit)) return "velocity limit out of range";
    if (!(std::isfinite(band.PhaseLimit) && band.PhaseLimit >= 0 && band.PhaseLimit <= 180))
        return "phase limit out of range";
    if (band.Zones.size() > kMaxToleranceZones) return "too many zones";
    for (const ToleranceZone& z : band.Zones) {
        const double lo = z.Kind == ZoneKind::Angle ? -180 : 0, hi = z.Kind == ZoneKind::Angle ? 180 : 100;
        if (!(std::isfinite(z.From) && std::isfinite(z.To) && z.From >= lo && z.To <= hi && z.From <= z.To))
            return z.Kind == ZoneKind::Angle ? "zone angles must lie in -180..180, first not above last"
                                             : "zone lifts must lie in 0..100 percent, first not above last";
        if (!(std::isfinite(z.Upper) && std::isfinite(z.Lower) && std::abs(z.Upper) <= kMaxToleranceLimit &&
              std::abs(z.Lower) <= kMaxToleranceLimit && z.Lower <= z.Upper))
            return "zone limits out of range, lower above upper";
    }
    return {};
}

}  // namespace ridgeline
