#pragma once
// A measuring device run on a thread of its own. The thread owns the device: it polls the idle
// readings and buttons, and during a run it reads samples as fast as the device delivers them,
// whatever the thread that consumes them (the desktop program's user-interface thread, which also
// repaints graphs and runs dialogs) is doing. What it reads waits in a queue until the session
// takes it; a consumer that stalls for a while only finds more samples waiting.
//
// DeviceThread is itself a MeasuringDevice, so the session talks to it as to any front end:
//   - commands (zeroing, piston stop, measure, stop, abort, the set-up calls) are handed to the
//     device thread and the caller waits for their result, so their order against the sampling
//     stays what the session expects;
//   - IdleUpdate, ReadFirstSample and ReadSamples only take what the thread has queued and never
//     wait for the device;
//   - State, Settings and IsReady are copies taken after every call on the device thread.
// FinalAngleIndex and SampleInches read the device directly: they depend only on the scale and
// the zeros, which change in commands alone, never while the caller runs.
//
// Lifecycle: Start runs the thread (the constructor does not); Stop ends it and joins (the
// destructor does too). A device error during a run (a failed read, the device ending the run,
// an exception, a box that was unplugged) is queued as the run's end and the thread goes back to
// idle polling; an exception while idle stops the polling and the device reads as not ready.
//
// Thread safety: every public method is for the consumer thread only (one thread); the device is
// touched by the device thread alone once Start has been called. Run() lets the consumer do
// anything else with the device or what stands behind it (the simulated stand) on that thread.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "measure/device/clock.h"
#include "measure/device/measuring_device.h"

namespace ridgeline {

class UiRelay;

// How often the thread polls while no run is under way.
inline constexpr auto kDeviceIdlePoll = std::chrono::milliseconds(10);

class DeviceThread : public MeasuringDevice {
  public:
    // `relay`, when the device was built with it as its user interface, is serviced while the
    // consumer waits for a command.
    explicit DeviceThread(MeasuringDevice& device, UiRelay* relay = nullptr);
    ~DeviceThread() override;
    DeviceThread(const DeviceThread&) = delete;
    DeviceThread& operator=(const DeviceThread&) = delete;

    void Start();
    void Stop();
    bool Running() const { return m_thread.joinable(); }

    // Runs `f` on the device thread between two polls and waits for it.
    void Run(const std::function<void()>& f);
    // Called on the device thread whenever something was queued (at most once until the consumer
    // has taken what waits): the desktop program posts a queued call of its loop from here.
    void SetNotify(std::function<void()> notify);
    // Told, for every sample the consumer takes, how long it waited in the queue since the device
    // delivered it (the latency measurement in bench/). Set it before Start.
    using LatencyHook = std::function<void(std::chrono::nanoseconds)>;
    void SetLatencyHook(LatencyHook hook) { m_latencyHook = std::move(hook); }

    // MeasuringDevice.
    FrontEnd Kind() const override { return m_kind; }
    bool Buffered() const override { return true; }
    bool Open() override;
    bool IsReady() const override { return m_ready; }
    void AdjustSettingsForHardwareVersion(const DeviceSetupInfo& info) override;
    void InitRemote(const DeviceSetupInfo& info) override;
    IdleReading IdleUpdate() override;
    CommandResult ZeroRotary(bool fromRemote) override;
    CommandResult ZeroLinear(bool fromRemote) override;
    CommandResult PistonStopStep(int step, bool fromRemote, const DeviceSetupInfo& info) override;
    void Clear(bool fromRemote) override;
    void SendMeasureCommand(bool fromRemote) override;
    void SendDeclineCommand(bool fromRemote) override;
    void ShowMeasuring(std::string_view lobeIdentity) override;
    bool StartMeasure() override;
    SampleStatus ReadFirstSample(RunSample& first) override;
    SampleStatus ReadSamples(std::vector<RunSample>& out) override;
    std::int32_t FinalAngleIndex(std::int32_t angle) const override {
        return m_device.FinalAngleIndex(angle);
    }
    double SampleInches(const RunSample& s) const override { return m_device.SampleInches(s); }
    void DiscardInput() override;
    void StopMeasure() override;
    void Abort(AbortCause cause) override;
    int UploadStandardLobe(const CurveGrid& lift) override;
    void Close() override;
    const DeviceState& State() const override { return m_state; }
    const EncoderSettings& Settings() const override { return m_settings; }
    void ChangeSettings(const EncoderSettings& settings) override;
    void SetRotaryLocked(bool locked) override;

  private:
    enum class Mode {
        Idle,      // polling readings and buttons
        Held,      // a measure command went out: nothing is read until the run starts or is declined
        Sampling,  // reading the run's samples
        Ended,     // the run ended on the device's side; waiting for the session's stop or abort
        Failed,    // an exception while idle: nothing more is polled
    };

    void Loop();
    void IdlePass();
    void SamplingPass();
    // Runs `f` on the device thread and waits; an exception thrown there is thrown here.
    void Invoke(const std::function<void()>& f);
    template <class R>
    R Call(const std::function<R()>& f) {
        R result{};
        Invoke([&] { result = f(); });
        return result;
    }
    // The device's state as the consumer sees it (taken on the device thread after each command).
    void Snapshot();
    void TakeSnapshot();
    void Notify(std::unique_lock<std::mutex>& lock);
    void EndRun(SampleStatus status, std::unique_lock<std::mutex>& lock);

    MeasuringDevice& m_device;
    UiRelay* m_relay;
    FrontEnd m_kind;

    // The consumer's copies.
    DeviceState m_state;
    EncoderSettings m_settings;
    bool m_ready = false;

    // Shared; guarded by m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;  // the device thread: a task, or stop
    std::condition_variable m_done;  // the consumer: its task finished
    std::function<void()> m_task;
    bool m_taskDone = false;
    std::exception_ptr m_taskError;
    bool m_stop = false;
    Mode m_mode = Mode::Idle;
    IdleReading m_reading;
    bool m_readingFresh = false;
    std::deque<DeviceButton> m_buttons;
    bool m_haveFirst = false;
    RunSample m_first;
    bool m_firstTaken = false;
    std::vector<RunSample> m_samples;
    SampleStatus m_runEnd = SampleStatus::Ok;
    DeviceState m_sharedState;
    EncoderSettings m_sharedSettings;
    bool m_sharedReady = false;
    bool m_notified = false;
    std::function<void()> m_notify;

    LatencyHook m_latencyHook;
    std::deque<std::chrono::steady_clock::time_point> m_arrivals;  // only with a latency hook
    int m_emptyPasses = 0;                                         // device thread only
    std::thread m_thread;
};

}  // namespace ridgeline
