#pragma once
// The counter card front end: the card counts both encoders (axis 0 linear, axis 1 rotary) and a
// digital output card switches the drive motor. The card has no buttons and no display; its
// samples are taken by polling the rotary axis as fast as the session's loop runs.

#include <optional>

#include "measure/device/clock.h"
#include "measure/device/counter_card.h"
#include "measure/device/measuring_device.h"
#include "measure/device/motor_card_control.h"

namespace ridgeline {

class UserInterface;

// State that outlives a measuring window: the card stays initialised and keeps its zeros.
struct CardProcessState {
    bool CardReady = false;
    std::int64_t RotaryZero = 0;  // in round(raw x F) counts
    std::int64_t LinearZero = 0;  // in linear counts
    bool RotaryLocked = false;    // the rotary zero (or TDC) is set and CLEAR has not released it
};

// Readings are taken at most this often while idle.
inline constexpr auto kCardReadInterval = std::chrono::milliseconds(75);

class CounterCardDevice : public MeasuringDevice {
public:
    CounterCardDevice(CounterCard& card, MotorCard& motor, CardProcessState& process, const EncoderSettings& settings,
                      UserInterface& ui, Clock& clock);

    FrontEnd Kind() const override { return FrontEnd::CounterCard; }
    bool Open() override;
    bool IsReady() const override { return m_process.CardReady; }
    void AdjustSettingsForHardwareVersion(const DeviceSetupInfo& info) override;
    IdleReading IdleUpdate() override;
    CommandResult ZeroRotary(bool fromRemote) override;
    CommandResult ZeroLinear(bool fromRemote) override;
    CommandResult PistonStopStep(int step, bool fromRemote, const DeviceSetupInfo& info) override;
    void Clear(bool fromRemote) override;
    void ShowMeasuring(std::string_view) override {}
    bool StartMeasure() override;
    SampleStatus ReadFirstSample(RunSample& first) override;
    SampleStatus ReadSamples(std::vector<RunSample>& out) override;
    std::int32_t FinalAngleIndex(std::int32_t angle) const override;
    void StopMeasure() override { m_motor.Switch(false); }
    void Abort(AbortCause) override { m_motor.Switch(false); }
    void Close() override { m_motor.Switch(false); }
    const DeviceState& State() const override { return m_state; }
    const EncoderSettings& Settings() const override { return m_settings; }
    void SetRotaryLocked(bool locked) override { m_state.RotaryLocked = m_process.RotaryLocked = locked; }

    // After the Encoders dialog: when a card option changed the card is initialised again.
    void ChangeSettings(const EncoderSettings& settings) override;
    const MotorCardControl& Motor() const { return m_motor; }

    struct Reading {
        bool Ok = false;
        std::int64_t Rotary = 0;  // round(raw x F) - RotaryZero, wrapped when asked
        std::int64_t Linear = 0;  // round(raw x multiplier) - LinearZero
    };
    // Both axes (ReadEncoders).
    Reading ReadEncoders(bool wrap);

private:
    bool InitCard();
    double LinearMultiplier() const { return m_settings.TracerLinearRes == 1 ? 10.0 : 100.0; }
    std::int64_t RotaryCounts(double raw) const;
    std::optional<std::int32_t> CountPassed(double rotaryRaw) const;
    std::int64_t LinearCounts(double raw) const;
    bool ReadRotaryRaw(double& raw) { return m_card.Read48(1, 0, raw); }
    bool ReadLinearRaw(double& raw) { return m_card.Read48(0, 0, raw); }

    CounterCard& m_card;
    MotorCardControl m_motor;
    CardProcessState& m_process;
    EncoderSettings m_settings;
    UserInterface& m_ui;
    Clock& m_clock;
    DeviceState m_state;
    std::optional<Clock::Duration> m_lastRead;
    IdleReading m_lastReading;
    std::int64_t m_pistonA = 0;
    std::int32_t m_previousRotary = 0;  // the count of the last sample taken
};

}  // namespace ridgeline
