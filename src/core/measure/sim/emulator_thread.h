#pragma once
// Runs a simulated device's Pump() on its own thread in real time, for a device on the other side
// of a pseudo-terminal. Anything else that touches the emulator or its stand (pressing a remote
// button, moving the follower) goes through Locked() so it never races the pump.

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "measure/device/clock.h"

namespace ridgeline {

class EmulatorThread {
public:
    explicit EmulatorThread(std::function<void()> pump, Clock::Duration period = std::chrono::milliseconds(1));
    ~EmulatorThread();
    EmulatorThread(const EmulatorThread&) = delete;
    EmulatorThread& operator=(const EmulatorThread&) = delete;

    template <class F>
    auto Locked(F&& f) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f();
    }
    void Stop();

private:
    std::function<void()> m_pump;
    Clock::Duration m_period;
    std::mutex m_mutex;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace ridgeline
