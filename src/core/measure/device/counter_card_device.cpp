/*
 * The counter card front end: it initialises the card's axes, turns raw axis readings into rotary
 * and linear counts relative to zeros kept in the shared CardProcessState, and switches the drive
 * motor through MotorCardControl. Idle readings are taken at most every kCardReadInterval and
 * reused in between. Zeroing resets an axis and then stores whatever it still reads as the offset.
 * A run reads one first sample; after that, each ReadSamples call yields a sample only when the
 * rotary position has moved a whole count past the previous sample. StartMeasure switches the
 * motor on, and stop, abort and close switch it off.
 */
#include "measure/device/counter_card_device.h"

#include <cmath>

#include "measure/device/device_messages.h"
#include "measure/device/piston_stop.h"
#include "util/user_interface.h"

namespace ridgeline {
namespace {

constexpr int kLinearAxis = 0;
constexpr int kRotaryAxis = 1;
// Parameters written to every axis: signal type, then the two counting modes.
constexpr int kParSignal = 7, kSignalValue = 12;
constexpr int kParModeA = 3, kParModeB = 2;
// Written only to the axes after the first one present. When axes 0 and 1 are present, this means
// the rotary axis.
constexpr int kParDirection = 4;

}  // namespace

// The lock is copied from the process state, so a zero locked in an earlier window still holds
// here.
CounterCardDevice::CounterCardDevice(CounterCard& card, MotorCard& motor, CardProcessState& process,
                                     const EncoderSettings& settings, UserInterface& ui, Clock& clock)
    : m_card(card), m_motor(motor, ui, clock), m_process(process), m_settings(settings), m_ui(ui), m_clock(clock) {
    m_state.HardwareVersion = kCardHardwareVersion;
    m_state.RotaryLocked = m_process.RotaryLocked;
}

// False when no card is found, when any Init or parameter write fails, or when every address slot
// is 0. "First" means the first axis present, which need not be axis 0.
bool CounterCardDevice::InitCard() {
    std::array<std::int32_t, 8> addresses{};
    if (!m_card.Find(addresses)) return false;
    bool first = true;
    bool any = false;
    for (int axis = 0; axis < 8; ++axis) {
        if (addresses[static_cast<std::size_t>(axis)] == 0) continue;
        any = true;
        if (!m_card.Init(axis)) return false;
        if (!m_card.WritePar(axis, kParSignal, kSignalValue) || !m_card.WritePar(axis, kParModeA, 0) ||
            !m_card.WritePar(axis, kParModeB, 0))
            return false;
        if (!first && !m_card.WritePar(axis, kParDirection, m_settings.TracerRotaryReversed ? 1 : 0)) return false;
        first = false;
    }
    return any;
}

// The card is initialised only while it is not ready, so reopening keeps the existing zeros. The
// motor is initialised on every open, but the result depends on the card alone.
bool CounterCardDevice::Open() {
    if (!m_process.CardReady) {
        m_process.CardReady = InitCard();
        if (!m_process.CardReady) {
            m_ui.Beep();
            m_ui.Message(kMsgCardInitFailed, kMsgBoxTitle, MsgIcon::Warning);
        }
    }
    m_motor.Init();
    return m_process.CardReady;
}

// Only the two resolutions and the reversal flag force a new initialisation. The settings are
// stored first so that InitCard writes the new direction.
void CounterCardDevice::ChangeSettings(const EncoderSettings& settings) {
    const bool cardChanged = settings.TracerLinearRes != m_settings.TracerLinearRes ||
                             settings.TracerRotaryRes != m_settings.TracerRotaryRes ||
                             settings.TracerRotaryReversed != m_settings.TracerRotaryReversed;
    m_settings = settings;
    if (cardChanged) {
        m_process.CardReady = false;
        m_process.CardReady = InitCard();
        if (!m_process.CardReady) {
            m_ui.Beep();
            m_ui.Message(kMsgCardInitFailed, kMsgBoxTitle, MsgIcon::Warning);
        }
    }
}

// A linear resolution of 1 selects the micron scale; any other value selects the tenth-micron
// scale.
void CounterCardDevice::AdjustSettingsForHardwareVersion(const DeviceSetupInfo& info) {
    m_state.HardwareVersion = kCardHardwareVersion;
    m_state.Metric = info.Metric;
    m_state.Scale = EncoderScale::Make(CardResolutionFactor(m_settings.TracerRotaryRes), false,
                                       m_settings.TracerLinearRes == 1 ? kLinScaleMicron : kLinScaleTenthMicron);
}

// No zero is subtracted here, unlike LinearCounts. Callers subtract RotaryZero themselves, before
// wrapping.
std::int64_t CounterCardDevice::RotaryCounts(double raw) const {
    return static_cast<std::int64_t>(std::nearbyint(raw * m_state.Scale.F));
}

// For example, a raw value of 2.5 periods at resolution 1 gives 25 counts, minus LinearZero. At
// any other resolution it gives 250.
std::int64_t CounterCardDevice::LinearCounts(double raw) const {
    return static_cast<std::int64_t>(std::nearbyint(raw * LinearMultiplier())) - m_process.LinearZero;
}

// If either axis fails to read, the result has Ok false and both counts 0. The rotary zero is
// subtracted before the wrap, so the wrap applies to the zero-relative angle.
CounterCardDevice::Reading CounterCardDevice::ReadEncoders(bool wrap) {
    Reading r;
    double rotary = 0, linear = 0;
    if (!ReadRotaryRaw(rotary) || !ReadLinearRaw(linear)) return r;
    r.Ok = true;
    r.Rotary = RotaryCounts(rotary) - m_process.RotaryZero;
    if (wrap) r.Rotary = m_state.Scale.Wrap(r.Rotary);
    r.Linear = LinearCounts(linear);
    return r;
}

// A call within the interval returns the cached reading with Updated false. A failed read still
// counts as an update, but it leaves Angle and Lift at IdleReading's defaults.
IdleReading CounterCardDevice::IdleUpdate() {
    if (!m_process.CardReady) return IdleReading{};
    const auto now = m_clock.Now();
    if (m_lastRead && now - *m_lastRead < kCardReadInterval) {
        IdleReading same = m_lastReading;
        same.Updated = false;
        return same;
    }
    m_lastRead = now;
    IdleReading out;
    out.Updated = true;
    if (const Reading r = ReadEncoders(true); r.Ok) {
        out.Angle = m_state.Scale.Degrees(static_cast<double>(r.Rotary));
        out.Lift = m_state.Scale.Inches(static_cast<double>(r.Linear));
    }
    m_lastReading = out;
    return out;
}

// LinearZero is cleared before the read, so the read returns the residual count since the reset,
// and that becomes the new zero. If the read fails, the zero stays 0.
CommandResult CounterCardDevice::ZeroLinear(bool) {
    if (!m_process.CardReady) return {CommandStatus::NotReady, {}};
    if (!m_card.Reset(kLinearAxis)) return {CommandStatus::Warning, std::string(kMsgErrorCommunicating)};
    m_process.LinearZero = 0;
    const Reading r = ReadEncoders(false);
    if (!r.Ok) return {CommandStatus::Warning, std::string(kMsgUnableToRead)};
    m_process.LinearZero = r.Linear;
    return {};
}

// Refused while locked, so the zero can only change after Clear.
CommandResult CounterCardDevice::ZeroRotary(bool) {
    if (m_state.RotaryLocked) return {CommandStatus::AlreadyZeroed, std::string(kMsgAlreadyZeroed)};
    if (!m_process.CardReady) return {CommandStatus::NotReady, {}};
    if (!m_card.Reset(kRotaryAxis)) return {CommandStatus::Warning, std::string(kMsgErrorCommunicating)};
    m_process.RotaryZero = 0;
    const Reading r = ReadEncoders(false);
    if (!r.Ok) return {CommandStatus::Warning, std::string(kMsgUnableToRead)};
    m_process.RotaryZero = r.Rotary;
    return {};
}

// Step 1 and below do nothing. Step 2 records the first stop as a wrapped, zero-relative angle.
// Any later step shifts RotaryZero by PistonStopZeroShift of the two stops and then locks the
// rotary.
CommandResult CounterCardDevice::PistonStopStep(int step, bool, const DeviceSetupInfo& info) {
    if (m_state.RotaryLocked) return {CommandStatus::AlreadyZeroed, std::string(kMsgAlreadyZeroed)};
    if (step <= 1) return {};
    const Reading r = ReadEncoders(true);
    if (!r.Ok) return {CommandStatus::Warning, std::string(kMsgUnableToRead)};
    if (step == 2) {
        m_pistonA = r.Rotary;
        return {};
    }
    const bool camshaftInEngine = !info.RotaryOnCrank && (info.TestLocation == 1 || info.TestLocation == -1 ||
                                                          info.TestLocation == 4);
    m_process.RotaryZero += PistonStopZeroShift(m_pistonA, r.Rotary, m_state.Scale.CountsPerRev, camshaftInEngine);
    SetRotaryLocked(true);
    return {};
}

// Only the lock is released; both zeros are kept.
void CounterCardDevice::Clear(bool) { SetRotaryLocked(false); }

// The motor is switched on only when the card is ready.
bool CounterCardDevice::StartMeasure() {
    if (!m_process.CardReady) return false;
    m_motor.Switch(true);
    return true;
}

// The rotary count here is not zero-relative (FinalAngleIndex subtracts the zero later). It also
// becomes the reference that CountPassed measures from.
SampleStatus CounterCardDevice::ReadFirstSample(RunSample& first) {
    double rotary = 0, linear = 0;
    if (!ReadRotaryRaw(rotary) || !ReadLinearRaw(linear)) return SampleStatus::ReadFailed;
    first = RunSample{static_cast<std::int32_t>(RotaryCounts(rotary)), static_cast<std::int32_t>(LinearCounts(linear)),
                      0.0f, 0};
    m_previousRotary = first.Angle;
    return SampleStatus::Ok;
}

// A sample belongs to the count whose own angle the shaft has just passed: going forward, the
// position reaching the next whole count; going back, falling to the one below. (Rounding the
// position would take every sample half a count before its angle, so a lobe measured one way
// would come out a count away from the same lobe measured the other way.)
std::optional<std::int32_t> CounterCardDevice::CountPassed(double rotaryRaw) const {
    // With a previous count of 10, a position of 11.3 gives 11 and a position of 10.9 gives
    // nothing. A position of 8.6 gives 9.
    const double position = rotaryRaw * m_state.Scale.F;
    if (position >= m_previousRotary + 1.0) return static_cast<std::int32_t>(std::floor(position));
    if (position <= m_previousRotary - 1.0) return static_cast<std::int32_t>(std::ceil(position));
    return std::nullopt;
}

// At most one sample per call. The linear axis is read only when a count has been passed, so both
// readings come from the same pass.
SampleStatus CounterCardDevice::ReadSamples(std::vector<RunSample>& out) {
    double rotary = 0;
    if (!ReadRotaryRaw(rotary)) return SampleStatus::ReadFailed;
    const std::optional<std::int32_t> passed = CountPassed(rotary);
    if (!passed) return SampleStatus::Ok;
    const std::int32_t counts = *passed;
    double linear = 0;
    if (!ReadLinearRaw(linear)) return SampleStatus::ReadFailed;
    // The last field is the signed step since the previous sample. It can exceed 1 when the shaft
    // moved several counts between polls: going from 10 to 13 gives 3.
    out.push_back(RunSample{counts, static_cast<std::int32_t>(LinearCounts(linear)), 0.0f, counts - m_previousRotary});
    m_previousRotary = counts;
    return SampleStatus::Ok;
}

// Samples carry unzeroed counts, so the zero is removed here and the result is wrapped into one
// revolution.
std::int32_t CounterCardDevice::FinalAngleIndex(std::int32_t angle) const {
    return m_state.Scale.Wrap(static_cast<std::int64_t>(angle) - m_process.RotaryZero);
}

}  // namespace ridgeline
