/*
 * Runs the pump on a background thread until Stop() raises the flag and joins, each call under the
 * mutex that Locked() shares.
 */
#include "measure/sim/emulator_thread.h"

namespace ridgeline {

EmulatorThread::EmulatorThread(std::function<void()> pump, Clock::Duration period)
    : m_pump(std::move(pump)), m_period(period) {
    m_thread = std::thread([this] {
        while (!m_stop.load()) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_pump();
            }
            // The sleep sits outside the lock, so a Locked() caller gets in between two pumps.
            std::this_thread::sleep_for(m_period);
        }
    });
}

// Stops and joins first, so the thread never calls a pump or touches the mutex after they are
// destroyed.
EmulatorThread::~EmulatorThread() { Stop(); }

void EmulatorThread::Stop() {
    m_stop.store(true);
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace ridgeline
