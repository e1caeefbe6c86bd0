#pragma once
// Lift that is not a number. A lobe data file can carry NaN or infinite lift (a broken transfer, a
// foreign file), and every comparison with NaN is false, so an analysis fed such a lobe finds no
// error anywhere and passes it. Analyses refuse such a lobe before they start, naming where the
// first bad value sits.

#include <optional>
#include <string>

namespace ridgeline {

class CamLobe;

struct NonFiniteLift {
    int Curve = 0;   // kRawLift (by raw degree), kCLift or kVLift (by cam degree)
    int Degree = 0;  // -180..179
};

// The first lift that is NaN or infinite: the raw lift first, then C LIFT and V LIFT; nothing when
// every value is finite.
std::optional<NonFiniteLift> FindNonFiniteLift(const CamLobe& lobe);

// "<lobe>: the raw lift is not a number at raw degree 12" (or "... C LIFT ... at cam degree ..."),
// the lobe named by its display name; empty when the lift is finite throughout.
std::string NonFiniteLiftMessage(const CamLobe& lobe);

}  // namespace ridgeline
