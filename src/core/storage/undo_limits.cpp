#include "storage/undo_limits.h"

namespace ridgeline {

std::size_t OldestStepsOverLimits(std::span<const std::size_t> stepBytes, const UndoLimits& limits) {
    // Walk from the newest step back and keep what fits.
    std::size_t kept = 0;
    std::size_t bytes = 0;
    for (auto it = stepBytes.rbegin(); it != stepBytes.rend(); ++it) {
        if (kept > 0 && (kept == limits.MaxSteps || bytes + *it > limits.MaxBytes)) break;
        bytes += *it;
        ++kept;
    }
    return stepBytes.size() - kept;
}

}  // namespace ridgeline
