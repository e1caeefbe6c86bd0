#pragma once
// A virtual clock for the simulated devices and the tests: time moves only when someone sleeps on
// it (or advances it), so a run that takes ten seconds on the stand takes milliseconds to test and
// always gives the same result.

#include <atomic>

#include "measure/device/clock.h"

namespace ridgeline {

class ManualClock : public Clock {
public:
    Duration Now() const override;
    void Sleep(Duration d) override { Advance(d); }
    void Advance(Duration d);
    // Every call of Now() also moves time on by `step` (a busy loop that only reads the time then
    // still makes progress). Zero by default.
    void SetAutoAdvance(Duration step) { m_autoStep.store(step.count()); }

private:
    mutable std::atomic<Duration::rep> m_now{0};
    std::atomic<Duration::rep> m_autoStep{0};
};

}  // namespace ridgeline
