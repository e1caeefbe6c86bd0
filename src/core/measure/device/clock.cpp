/*
 * Implements the real clock on steady_clock and the bounded poll that every device wait is built
 * from.
 */
#include "measure/device/clock.h"

#include <thread>

namespace ridgeline {

Clock::Duration SteadyClock::Now() const {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyClock::Sleep(Duration d) {
    if (d > Duration::zero()) std::this_thread::sleep_for(d);
}

SteadyClock& SteadyClock::Instance() {
    static SteadyClock clock;
    return clock;
}

// The condition is checked before the deadline on each pass, so one already true succeeds even
// with a zero timeout, and one that turns true during the last sleep still counts.
bool WaitUntil(Clock& clock, Clock::Duration timeout, const std::function<bool()>& ready) {
    const auto deadline = clock.Now() + timeout;
    for (;;) {
        if (ready()) return true;
        if (clock.Now() >= deadline) return false;
        clock.Sleep(kPollStep);
    }
}

}  // namespace ridgeline
