#pragma once
// The Encoders dialog without its drawing: which choices the front end in use offers, the codes
// they store, and the encoder settings that OK leaves behind.
//
// The counter card has three pairs of choices (linear and rotary resolution, rotary direction).
// The USB box and the serial board have a "Linear Encoder" and a "Rotary Encoder" list whose
// entries depend on the board version: the same text ("Optional Encoder") stands for a different
// code on different boards.

#include <cstdint>
#include <string_view>
#include <vector>

#include "measure/device/measuring_device.h"
#include "util/settings_store.h"

namespace ridgeline {

inline constexpr std::string_view kEncodersTitle = "Encoders";
inline constexpr std::string_view kCardLinearResCaption = " Linear Encoder Resolution ";
inline constexpr std::string_view kCardRotaryResCaption = " Rotary Encoder Resolution ";
inline constexpr std::string_view kCardDirectionCaption = " Rotary Encoder Direction ";
inline constexpr std::string_view kCardLinearMicron = "1.0 micron";
inline constexpr std::string_view kCardLinearTenthMicron = "O.1 micron";
inline constexpr std::string_view kCardRotaryTenthDegree = "0.100 degree";
inline constexpr std::string_view kCardRotaryQuarterTenth = "0.025 degree";
inline constexpr std::string_view kCardForward = "Forward";
inline constexpr std::string_view kCardReverse = "Reverse";
inline constexpr std::string_view kLinearEncoderCaption = "Linear Encoder";
inline constexpr std::string_view kRotaryEncoderCaption = "Rotary Encoder";

struct EncoderChoice {
    std::string_view Text;
    std::int16_t Code = 0;
    bool operator==(const EncoderChoice&) const = default;
};

// The "Rotary Encoder" list of the USB box (hardware version 10) or of a serial board (0..4; the
// revision letter of an "F"/"G" board).
std::vector<EncoderChoice> RotaryEncoderChoices(int hardwareVersion, char revisionLetter);
// The "Linear Encoder" list: the optional (0.1 micron) encoder only from board version 2.
std::vector<EncoderChoice> LinearEncoderChoices(int hardwareVersion);

// Which device the dialog is for when the window has none (its port could not be opened): the
// front end the settings name, and the board version assumed for it.
FrontEnd FrontEndOfSettings(const EncoderSettings& settings, int sensorPort);
int AssumedHardwareVersion(FrontEnd front);

class EncodersForm {
  public:
    EncodersForm(FrontEnd front, int hardwareVersion, char revisionLetter, const EncoderSettings& settings);

    FrontEnd Front() const { return m_front; }
    bool IsCard() const { return m_front == FrontEnd::CounterCard; }

    // Box and board. The index of the stored code in its list, or -1 when this board does not
    // offer it: then nothing is selected and OK keeps the stored code.
    const std::vector<EncoderChoice>& RotaryChoices() const { return m_rotaryChoices; }
    const std::vector<EncoderChoice>& LinearChoices() const { return m_linearChoices; }
    int RotaryIndex() const { return IndexOf(m_rotaryChoices, m_settings.RotaryEncoder); }
    int LinearIndex() const { return IndexOf(m_linearChoices, m_settings.LinearEncoder); }
    void SelectRotary(int index);
    void SelectLinear(int index);

    // Counter card. A choice that matches what is shown leaves the stored value as it was.
    bool CardLinearMicron() const { return m_settings.TracerLinearRes == 1; }
    bool CardRotaryTenthDegree() const { return m_settings.TracerRotaryRes == 1; }
    bool CardReverse() const { return m_settings.TracerRotaryReversed; }
    void SetCardLinearMicron(bool micron);
    void SetCardRotaryTenthDegree(bool tenth);
    void SetCardReverse(bool reverse) { m_settings.TracerRotaryReversed = reverse; }

    // The settings as OK stores them.
    const EncoderSettings& Result() const { return m_settings; }
    bool Changed() const { return !(m_settings == m_original); }

  private:
    static int IndexOf(const std::vector<EncoderChoice>& choices, int code);

    FrontEnd m_front;
    std::vector<EncoderChoice> m_rotaryChoices;
    std::vector<EncoderChoice> m_linearChoices;
    EncoderSettings m_original;
    EncoderSettings m_settings;
};

}  // namespace ridgeline
