#pragma once
// The tolerance band a lobe is inspected against: zones of the lift error, each over a range of
// cam angle or of the master's lift, and the limits of the phase error, velocity error and
// base-circle runout. Lengths are inches here; the .TOL file and the dialog show display units.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ridgeline {

enum class ZoneKind {
    // Cam degrees from the master's centerline: negative on the opening side.
    Angle,
    // Percent of the master's largest lift, read at the same point of the master: the same band
    // then serves a small and a tall lobe.
    LiftPercent,
};

struct ToleranceZone {
    ZoneKind Kind = ZoneKind::LiftPercent;
    double From = 0;   // inclusive
    double To = 0;     // inclusive
    double Upper = 0;  // largest allowed lift error, inches (lobe above the master)
    double Lower = 0;  // smallest allowed lift error, inches (normally negative)
    bool operator==(const ToleranceZone&) const = default;
};

struct ToleranceBand {
    // The first zone that holds a point sets its limits; a point in no zone is not checked.
    std::vector<ToleranceZone> Zones;
    double PhaseLimit = 0.5;        // cam degrees, either way
    double VelocityLimit = 0.0002;  // inches per cam degree, either way
    double RunoutLimit = 0.001;     // inches, total indicator reading of the base circle
    bool operator==(const ToleranceBand&) const = default;
};

// Tight on the base circle and the flanks, looser over the nose, where a grinder leaves the most
// and the valve train notices the least.
ToleranceBand DefaultToleranceBand();

// The zone holding a point `angleFromCenterline` cam degrees from the master's centerline where
// the master lifts `liftPercent` of its largest lift; nullopt when none does.
std::optional<ToleranceZone> ZoneAt(const ToleranceBand& band, double angleFromCenterline,
                                    double liftPercent);

// Why a band cannot be used, or empty: the first rule it breaks, by the checks below.
std::string CheckToleranceBand(const ToleranceBand& band);
// One rule each, named as the tolerance file names the value; empty when the value is fine.
// The phase limit: 0..180 cam degrees.
std::string CheckPhaseLimit(double limit);
// A length limit (`name` RUNOUT or VELOCITY): 0..1 inch.
std::string CheckLengthLimit(std::string_view name, double limit);
// A zone: its range within -180..180 degrees (ANGLE) or 0..100 percent (LIFT%), first not above
// last, limits at most 1 inch either way, lower not above upper.
std::string CheckZone(const ToleranceZone& zone);

// Keeps the band file-sized and dialog-sized.
inline constexpr std::size_t kMaxToleranceZones = 32;
inline constexpr double kMaxToleranceLimit = 1.0;  // inches: beyond this a value is a typing error

}  // namespace ridgeline
