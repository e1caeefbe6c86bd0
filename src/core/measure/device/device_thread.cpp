/*
 * Runs a MeasuringDevice on its own worker thread and serves its results to a consumer thread
 * through state guarded by one mutex. Each command from the consumer becomes the single pending
 * task, run by the worker. Invoke waits for it while servicing the UI relay, then copies the
 * device's state, settings and readiness and rethrows any exception. Between tasks the worker
 * polls according to the mode: Idle reads IdleUpdate every kDeviceIdlePoll, Sampling reads the
 * first sample and then batches, and the other modes sleep until a task or a stop arrives. The
 * consumer's IdleUpdate, ReadFirstSample and ReadSamples drain the queued readings, buttons and
 * samples.
 */
#include "measure/device/device_thread.h"

#include "measure/device/ui_relay.h"

namespace ridgeline {
namespace {

// Passes without a sample before the sampling loop starts to sleep between reads. The counter
// card never sleeps: its samples are whatever count the shaft has reached when it is read, so
// every pause would be a gap. The other front ends queue their data in the device or the line.
constexpr int kSpinPasses = 1000;
// Used only after kSpinPasses empty passes; before that the loop yields instead.
constexpr auto kSamplingPause = std::chrono::milliseconds(1);
// A device that has no first sample yet is asked again after this.
constexpr auto kFirstSamplePause = std::chrono::microseconds(200);

}  // namespace

// Filling both the shared copies and the consumer copies makes the device's state readable before
// Start.
DeviceThread::DeviceThread(MeasuringDevice& device, UiRelay* relay)
    : m_device(device), m_relay(relay), m_kind(device.Kind()) {
    TakeSnapshot();
    Snapshot();
}

DeviceThread::~DeviceThread() {
    Stop();
}

// m_stop is cleared before the thread exists, so a previous Stop cannot end the new loop at once.
void DeviceThread::Start() {
    if (Running()) return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
    }
    m_thread = std::thread([this] { Loop(); });
}

// Resume restores the relay for later Invoke calls. Failed survives the stop, while every other
// mode returns to Idle so that a restart polls again.
void DeviceThread::Stop() {
    if (!Running()) return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_wake.notify_all();
    }
    // A front end waiting for the operator's answer must not hold up the join.
    if (m_relay) m_relay->Cancel();
    m_thread.join();
    if (m_relay) m_relay->Resume();
    std::lock_guard lock(m_mutex);
    if (m_mode != Mode::Failed) m_mode = Mode::Idle;
}

void DeviceThread::SetNotify(std::function<void()> notify) {
    std::lock_guard lock(m_mutex);
    m_notify = std::move(notify);
}

// A pending task always runs before any polling. The mutex is released while the task runs because
// the command lambdas lock it themselves.
void DeviceThread::Loop() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_task) {
            // The slot is emptied before the task runs, so the next Invoke can queue a new one.
            const std::function<void()> task = std::move(m_task);
            m_task = nullptr;
            lock.unlock();
            std::exception_ptr error;
            try {
                task();
            } catch (...) {
                error = std::current_exception();
            }
            // The snapshot is taken before m_taskDone is set, so Invoke copies the state as it
            // stands after the task.
            TakeSnapshot();
            lock.lock();
            m_taskError = error;
            m_taskDone = true;
            m_done.notify_all();
            continue;
        }
        switch (m_mode) {
            case Mode::Idle:
                lock.unlock();
                IdlePass();
                lock.lock();
                m_wake.wait_for(lock, kDeviceIdlePoll, [&] { return m_stop || m_task != nullptr; });
                break;
            case Mode::Sampling:
                lock.unlock();
                SamplingPass();
                lock.lock();
                break;
            case Mode::Held:
            case Mode::Ended:
            case Mode::Failed:
                m_wake.wait(lock, [&] { return m_stop || m_task != nullptr; });
                break;
        }
    }
}

// An exception from the device marks the thread Failed and not ready. Open is the command that
// moves it back to Idle.
void DeviceThread::IdlePass() {
    IdleReading r;
    try {
        r = m_device.IdleUpdate();
    } catch (...) {
        std::lock_guard lock(m_mutex);
        m_mode = Mode::Failed;
        m_sharedReady = false;
        return;
    }
    TakeSnapshot();  // the box reports its rotary lock with every reading
    std::unique_lock lock(m_mutex);
    if (r.Updated) {
        m_reading = r;
        m_readingFresh = true;
    }
    // Buttons are queued and handed out one per consumer call, so none is lost between reads.
    if (r.Button != DeviceButton::None) m_buttons.push_back(r.Button);
    if (r.Updated || r.Button != DeviceButton::None) Notify(lock);
}

// Until a first sample arrives, only ReadFirstSample is called: Waiting retries after
// kFirstSamplePause, and any other status ends the run. An exception leaves the status at
// ReadFailed.
void DeviceThread::SamplingPass() {
    bool haveFirst = false;
    {
        std::lock_guard lock(m_mutex);
        haveFirst = m_haveFirst;
    }
    if (!haveFirst) {
        RunSample first;
        SampleStatus st = SampleStatus::ReadFailed;
        try {
            st = m_device.ReadFirstSample(first);
        } catch (...) {
        }
        std::unique_lock lock(m_mutex);
        if (st == SampleStatus::Waiting) {
            lock.unlock();
            std::this_thread::sleep_for(kFirstSamplePause);
            return;
        }
        if (st != SampleStatus::Ok) return EndRun(st, lock);
        m_first = first;
        m_haveFirst = true;
        m_emptyPasses = 0;
        Notify(lock);
        return;
    }
    std::vector<RunSample> batch;
    SampleStatus st = SampleStatus::ReadFailed;
    try {
        st = m_device.ReadSamples(batch);
    } catch (...) {
    }
    std::unique_lock lock(m_mutex);
    // Samples read in the same pass as a failing status are queued before the run ends, so the
    // consumer still receives them.
    if (!batch.empty()) {
        m_samples.insert(m_samples.end(), batch.begin(), batch.end());
        if (m_latencyHook)
            m_arrivals.insert(m_arrivals.end(), batch.size(), std::chrono::steady_clock::now());
        m_emptyPasses = 0;
        Notify(lock);
    }
    if (st != SampleStatus::Ok) return EndRun(st, lock);
    if (!batch.empty()) return;
    lock.unlock();
    // The counter card always yields and never counts empty passes. Other front ends yield for
    // kSpinPasses empty passes, then sleep kSamplingPause on each empty pass after that.
    if (m_kind != FrontEnd::CounterCard && ++m_emptyPasses > kSpinPasses)
        std::this_thread::sleep_for(kSamplingPause);
    else
        std::this_thread::yield();
}

// The run is over on the device's side; what was read stays queued for the session.
void DeviceThread::EndRun(SampleStatus status, std::unique_lock<std::mutex>& lock) {
    // Ok is never stored as a run end, so an ended run never reports Ok to the consumer.
    m_runEnd = status == SampleStatus::Ok ? SampleStatus::ReadFailed : status;
    m_mode = Mode::Ended;
    Notify(lock);
}

// The callback fires once until a consumer read clears m_notified. It is called unlocked so that
// it can call back into this object.
void DeviceThread::Notify(std::unique_lock<std::mutex>& lock) {
    if (m_notified || !m_notify) return;
    m_notified = true;
    const std::function<void()> notify = m_notify;
    lock.unlock();
    notify();
    lock.lock();
}

// Reads the device without the mutex and is called only on the thread that owns the device. While
// Failed, readiness is left unchanged, so it stays false.
void DeviceThread::TakeSnapshot() {
    DeviceState state = m_device.State();
    EncoderSettings settings = m_device.Settings();
    const bool ready = m_device.IsReady();
    std::lock_guard lock(m_mutex);
    m_sharedState = std::move(state);
    m_sharedSettings = std::move(settings);
    if (m_mode != Mode::Failed) m_sharedReady = ready;
}

void DeviceThread::Snapshot() {
    std::lock_guard lock(m_mutex);
    m_state = m_sharedState;
    m_settings = m_sharedSettings;
    m_ready = m_sharedReady;
}

// The task captures f by reference, which holds because this call does not return until the task
// is done. It polls every millisecond and services the relay in between, so a device task that
// waits on the UI can go on.
void DeviceThread::Invoke(const std::function<void()>& f) {
    if (!Running()) {
        // Before Start and after Stop the caller is the only thread.
        f();
        TakeSnapshot();
        Snapshot();
        return;
    }
    std::unique_lock lock(m_mutex);
    m_task = [&f] { f(); };
    m_taskDone = false;
    m_taskError = nullptr;
    m_wake.notify_all();
    while (!m_taskDone) {
        if (m_done.wait_for(lock, std::chrono::milliseconds(1), [&] { return m_taskDone; })) break;
        if (m_relay) {
            lock.unlock();
            m_relay->Service();
            lock.lock();
        }
    }
    const std::exception_ptr error = m_taskError;
    m_taskError = nullptr;
    m_state = m_sharedState;
    m_settings = m_sharedSettings;
    m_ready = m_sharedReady;
    lock.unlock();
    if (error) std::rethrow_exception(error);
}

void DeviceThread::Run(const std::function<void()>& f) {
    Invoke(f);
}

// ---- the consumer's side ------------------------------------------------------------------------

IdleReading DeviceThread::IdleUpdate() {
    // Updated is true only once for each fresh worker reading, and each call returns at most one
    // queued button.
    if (m_relay) m_relay->Service();
    std::lock_guard lock(m_mutex);
    m_state = m_sharedState;
    m_settings = m_sharedSettings;
    m_ready = m_sharedReady;
    IdleReading out = m_reading;
    out.Updated = m_readingFresh;
    m_readingFresh = false;
    out.Button = DeviceButton::None;
    if (!m_buttons.empty()) {
        out.Button = m_buttons.front();
        m_buttons.pop_front();
    }
    m_notified = false;
    return out;
}

// The first sample is handed out once. A run that ends without one reports its end status;
// otherwise the answer is Waiting.
SampleStatus DeviceThread::ReadFirstSample(RunSample& first) {
    if (m_relay) m_relay->Service();
    std::lock_guard lock(m_mutex);
    m_notified = false;
    if (m_haveFirst && !m_firstTaken) {
        first = m_first;
        m_firstTaken = true;
        return SampleStatus::Ok;
    }
    if (m_mode == Mode::Ended && !m_haveFirst) return m_runEnd;
    return SampleStatus::Waiting;
}

// Takes every queued sample. When a latency hook is set, it reports each sample's time in the
// queue. Samples still queued at the end come back in the same call as the end status.
SampleStatus DeviceThread::ReadSamples(std::vector<RunSample>& out) {
    if (m_relay) m_relay->Service();
    std::lock_guard lock(m_mutex);
    m_notified = false;
    out.insert(out.end(), m_samples.begin(), m_samples.end());
    m_samples.clear();
    if (m_latencyHook) {
        const auto now = std::chrono::steady_clock::now();
        for (const auto& t : m_arrivals) m_latencyHook(now - t);
        m_arrivals.clear();
    }
    return m_mode == Mode::Ended ? m_runEnd : SampleStatus::Ok;
}

// ---- commands -----------------------------------------------------------------------------------

bool DeviceThread::Open() {
    // The mode becomes Idle even when opening fails, which also clears Failed.
    return Call<bool>([&] {
        const bool ok = m_device.Open();
        std::lock_guard lock(m_mutex);
        m_mode = Mode::Idle;
        return ok;
    });
}

void DeviceThread::AdjustSettingsForHardwareVersion(const DeviceSetupInfo& info) {
    Invoke([&] { m_device.AdjustSettingsForHardwareVersion(info); });
}

void DeviceThread::InitRemote(const DeviceSetupInfo& info) {
    Invoke([&] { m_device.InitRemote(info); });
}

CommandResult DeviceThread::ZeroRotary(bool fromRemote) {
    return Call<CommandResult>([&] { return m_device.ZeroRotary(fromRemote); });
}

CommandResult DeviceThread::ZeroLinear(bool fromRemote) {
    return Call<CommandResult>([&] { return m_device.ZeroLinear(fromRemote); });
}

CommandResult DeviceThread::PistonStopStep(int step, bool fromRemote, const DeviceSetupInfo& info) {
    return Call<CommandResult>([&] { return m_device.PistonStopStep(step, fromRemote, info); });
}

void DeviceThread::Clear(bool fromRemote) {
    Invoke([&] { m_device.Clear(fromRemote); });
}

void DeviceThread::SendMeasureCommand(bool fromRemote) {
    Invoke([&] {
        m_device.SendMeasureCommand(fromRemote);
        // What the device sends from now on belongs to the run: the idle polling must not eat it.
        std::lock_guard lock(m_mutex);
        m_mode = Mode::Held;
    });
}

// Only a Held thread returns to Idle, so a decline does not disturb a run or a failure.
void DeviceThread::SendDeclineCommand(bool fromRemote) {
    Invoke([&] {
        m_device.SendDeclineCommand(fromRemote);
        std::lock_guard lock(m_mutex);
        if (m_mode == Mode::Held) m_mode = Mode::Idle;
    });
}

void DeviceThread::ShowMeasuring(std::string_view lobeIdentity) {
    Invoke([&] { m_device.ShowMeasuring(lobeIdentity); });
}

void DeviceThread::DiscardInput() {
    Invoke([&] { m_device.DiscardInput(); });
}

// The run state is reset on the worker before the device starts, so no samples or end status from
// a previous run leak into this one.
bool DeviceThread::StartMeasure() {
    return Call<bool>([&] {
        {
            std::lock_guard lock(m_mutex);
            m_haveFirst = m_firstTaken = false;
            m_samples.clear();
            m_arrivals.clear();
            m_runEnd = SampleStatus::Ok;
            m_emptyPasses = 0;
        }
        const bool ok = m_device.StartMeasure();
        std::lock_guard lock(m_mutex);
        m_mode = ok ? Mode::Sampling : Mode::Idle;
        return ok;
    });
}

// Because the task runs on the worker, no SamplingPass can add samples between this clear and the
// device stopping.
void DeviceThread::StopMeasure() {
    Invoke([&] {
        {
            std::lock_guard lock(m_mutex);
            m_mode = Mode::Idle;
            m_samples.clear();
            m_arrivals.clear();
        }
        m_device.StopMeasure();
    });
}

// Unlike StopMeasure, a Failed mode is kept.
void DeviceThread::Abort(AbortCause cause) {
    Invoke([&] {
        {
            std::lock_guard lock(m_mutex);
            if (m_mode != Mode::Failed) m_mode = Mode::Idle;
            m_samples.clear();
            m_arrivals.clear();
        }
        m_device.Abort(cause);
    });
}

int DeviceThread::UploadStandardLobe(const CurveGrid& lift) {
    return Call<int>([&] { return m_device.UploadStandardLobe(lift); });
}

void DeviceThread::Close() {
    Invoke([&] {
        {
            std::lock_guard lock(m_mutex);
            m_mode = Mode::Held;  // nothing more is polled from a closed device
        }
        m_device.Close();
    });
}

void DeviceThread::ChangeSettings(const EncoderSettings& settings) {
    Invoke([&] { m_device.ChangeSettings(settings); });
}

void DeviceThread::SetRotaryLocked(bool locked) {
    Invoke([&] { m_device.SetRotaryLocked(locked); });
}

}  // namespace ridgeline
