/*
 * Supplies the default tolerance band, finds the zone a point of a lobe falls in, and checks a
 * band's values one rule at a time. CheckToleranceBand runs the limit checks and then each zone's
 * check, returning the first message; the file parser calls the same single checks line by line.
 */
#include "inspect/tolerance_band.h"

#include <cmath>
#include <string_view>

namespace ridgeline {

ToleranceBand DefaultToleranceBand() {
    ToleranceBand band;
    // The zones share the edges 5 and 85. Because ZoneAt takes the first match, exactly 5 percent
    // falls in the base-circle zone and exactly 85 in the flanks.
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
        // Each zone reads the coordinate its kind names, so angle and lift-percent zones can be
        // mixed in one list.
        const double x = z.Kind == ZoneKind::Angle ? angleFromCenterline : liftPercent;
        if (x >= z.From && x <= z.To) return z;
    }
    return std::nullopt;
}

std::string CheckPhaseLimit(double limit) {
    if (!std::isfinite(limit)) return "PHASE must be a number";
    if (limit < 0) return "PHASE must not be negative";
    if (limit > 180) return "PHASE must be at most 180 degrees";
    return {};
}

std::string CheckLengthLimit(std::string_view name, double limit) {
    const std::string n(name);
    if (!std::isfinite(limit)) return n + " must be a number";
    if (limit < 0) return n + " must not be negative";
    if (limit > kMaxToleranceLimit) return n + " must be at most 1 in (25.4 mm)";
    return {};
}

std::string CheckZone(const ToleranceZone& z) {
    if (!(std::isfinite(z.From) && std::isfinite(z.To) && std::isfinite(z.Upper) && std::isfinite(z.Lower)))
        return "a zone's values must be numbers";
    // Range is checked before order, so an ANGLE zone from 150 to 200 is reported as out of range.
    if (z.Kind == ZoneKind::Angle && !(z.From >= -180 && z.To <= 180 && z.From <= 180 && z.To >= -180))
        return "an ANGLE zone must lie within -180..180 degrees";
    if (z.Kind == ZoneKind::LiftPercent && !(z.From >= 0 && z.To <= 100 && z.From <= 100 && z.To >= 0))
        return "a LIFT% zone must lie within 0..100 percent";
    if (z.From > z.To) return "a zone's first value must not be above its last";
    if (std::abs(z.Upper) > kMaxToleranceLimit || std::abs(z.Lower) > kMaxToleranceLimit)
        return "a zone's limits must be at most 1 in (25.4 mm) either way";
    if (z.Lower > z.Upper) return "a zone's lower limit must not be above its upper limit";
    return {};
}

std::string CheckToleranceBand(const ToleranceBand& band) {
    if (std::string why = CheckLengthLimit("RUNOUT", band.RunoutLimit); !why.empty()) return why;
    if (std::string why = CheckLengthLimit("VELOCITY", band.VelocityLimit); !why.empty()) return why;
    if (std::string why = CheckPhaseLimit(band.PhaseLimit); !why.empty()) return why;
    // Limits are checked before the zone count and the zones, so a bad limit is the one reported
    // even when a zone is also bad.
    if (band.Zones.size() > kMaxToleranceZones) return "too many zones";
    for (const ToleranceZone& z : band.Zones)
        if (std::string why = CheckZone(z); !why.empty()) return why;
    return {};
}

}  // namespace ridgeline
