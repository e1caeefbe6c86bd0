#include "measure/session/encoders_form.h"

#include <cstddef>

namespace ridgeline {
namespace {

constexpr std::string_view kStandard = "Standard Encoder";
constexpr std::string_view kOptional = "Optional Encoder";
constexpr std::string_view kOptionalFast = "Optional Encoder (Fast)";
constexpr std::string_view kEconomy = "Economy Encoder";
constexpr std::string_view kStandardFast = "Standard Encoder (Fast)";

// The serial board "F"/"G" and later.
constexpr int kFullBoardVersion = 4;
// The first board that counts the 0.1 micron linear encoder.
constexpr int kTenthMicronBoardVersion = 2;
// A serial board that did not answer its version query counts as version 1.
constexpr int kSilentBoardVersion = 1;

// "Optional Encoder" on the older boards is a different encoder on each.
std::int16_t OlderBoardOptionalCode(int version) {
    switch (version) {
        case 0:
            return 2;
        case 2:
            return 3;
        default:
            return 1;
    }
}

}  // namespace

std::vector<EncoderChoice> RotaryEncoderChoices(int hardwareVersion, char revisionLetter) {
    // The box keeps its own encoder type for the economy encoder and then drops every sample
    // reply, so no run could ever complete: the box is offered only the encoders it is told.
    if (hardwareVersion == kUsbHardwareVersion) return {{kStandard, 0}, {kOptionalFast, 1}, {kOptional, 3}};
    if (hardwareVersion >= kFullBoardVersion) {
        std::vector<EncoderChoice> all{{kStandard, 0}, {kOptionalFast, 1}, {kEconomy, 2}, {kOptional, 3}};
        if (revisionLetter == 'd') all.push_back({kStandardFast, 4});
        return all;
    }
    return {{kStandard, 0}, {kOptional, OlderBoardOptionalCode(hardwareVersion)}};
}

std::vector<EncoderChoice> LinearEncoderChoices(int hardwareVersion) {
    if (hardwareVersion >= kTenthMicronBoardVersion) return {{kStandard, 0}, {kOptional, 1}};
    return {{kStandard, 0}};
}

FrontEnd FrontEndOfSettings(const EncoderSettings& settings, int sensorPort) {
    if (settings.TracerUseHardware) return FrontEnd::CounterCard;
    return sensorPort == 0 ? FrontEnd::UsbBox : FrontEnd::SerialBoard;
}

int AssumedHardwareVersion(FrontEnd front) {
    switch (front) {
        case FrontEnd::CounterCard:
            return kCardHardwareVersion;
        case FrontEnd::UsbBox:
            return kUsbHardwareVersion;
        default:
            return kSilentBoardVersion;
    }
}

EncodersForm::EncodersForm(FrontEnd front, int hardwareVersion, char revisionLetter,
                           const EncoderSettings& settings)
    : m_front(front), m_original(settings), m_settings(settings) {
    if (!IsCard()) {
        m_rotaryChoices = RotaryEncoderChoices(hardwareVersion, revisionLetter);
        m_linearChoices = LinearEncoderChoices(hardwareVersion);
    }
}

int EncodersForm::IndexOf(const std::vector<EncoderChoice>& choices, int code) {
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].Code == code) return static_cast<int>(i);
    return -1;
}

void EncodersForm::SelectRotary(int index) {
    if (index >= 0 && index < static_cast<int>(m_rotaryChoices.size()))
        m_settings.RotaryEncoder = m_rotaryChoices[static_cast<std::size_t>(index)].Code;
}

void EncodersForm::SelectLinear(int index) {
    if (index >= 0 && index < static_cast<int>(m_linearChoices.size()))
        m_settings.LinearEncoder = m_linearChoices[static_cast<std::size_t>(index)].Code;
}

// The card reads 1 as the coarse choice and anything else as the fine one; a stored 2 shown as
// "O.1 micron" stays 2 unless the operator picks the other.
void EncodersForm::SetCardLinearMicron(bool micron) {
    if (micron != CardLinearMicron()) m_settings.TracerLinearRes = micron ? 1 : 0;
}

void EncodersForm::SetCardRotaryTenthDegree(bool tenth) {
    if (tenth != CardRotaryTenthDegree()) m_settings.TracerRotaryRes = tenth ? 1 : 0;
}

}  // namespace ridgeline
