/*
 * Virtual time is an atomic tick count, moved by Advance() and by the auto-step on each Now().
 */
#include "measure/sim/manual_clock.h"

namespace ridgeline {

// Adds the step and returns the new time: at 100 with a step of 20, the read gives 120 and time
// stays at 120.
Clock::Duration ManualClock::Now() const { return Duration(m_now.fetch_add(m_autoStep.load()) + m_autoStep.load()); }

void ManualClock::Advance(Duration d) {
    // Zero or negative durations are ignored, so time never runs back.
    if (d > Duration::zero()) m_now.fetch_add(d.count());
}

}  // namespace ridgeline
