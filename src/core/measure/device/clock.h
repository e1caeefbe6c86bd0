#pragma once
// Time for the device layer. Every wait for a reply is a bounded poll against this clock, so the
// simulated devices and the tests can run on a virtual clock instead of real time.
//
// The clock is monotonic (steady_clock in the real implementation). The old rule that a time-out
// crossing midnight is cut to the plain wait length existed only because the time of day restarts
// at 0; a monotonic clock never does, so that rule has nothing left to do here.

#include <chrono>
#include <functional>

namespace ridgeline {

class Clock {
public:
    using Duration = std::chrono::nanoseconds;
    virtual ~Clock() = default;
    // Time since an arbitrary fixed start; never goes back.
    virtual Duration Now() const = 0;
    // Lets `d` pass. A virtual clock advances itself; the real one sleeps.
    virtual void Sleep(Duration d) = 0;
};

// The real clock.
class SteadyClock : public Clock {
public:
    Duration Now() const override;
    void Sleep(Duration d) override;
    // One shared instance for callers that have no reason to inject another.
    static SteadyClock& Instance();
};

using namespace std::chrono_literals;

// The step at which bounded waits look again for their condition.
inline constexpr Clock::Duration kPollStep = 1ms;

// Polls `ready` every kPollStep until it holds or `timeout` has passed. True when it held.
bool WaitUntil(Clock& clock, Clock::Duration timeout, const std::function<bool()>& ready);

}  // namespace ridgeline
