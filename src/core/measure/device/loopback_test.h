#pragma once
// The loopback test of a serial port: with pins 2 and 3 of the port joined, what is sent comes
// back. The caller closes the measuring window's port first if it uses the same one and reopens it
// afterwards.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "measure/device/byte_stream.h"
#include "measure/device/clock.h"

namespace ridgeline {

inline constexpr int kLoopbackBaud = 9600;
inline constexpr std::string_view kLoopbackPattern =
    "QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,./1234567890-= !@#$%^&*()_+qwertyuiop{}asdfghjkl:zxcvbnm<>?";
inline constexpr auto kLoopbackWait = std::chrono::seconds(2);

// Caption colours (0xBBGGRR).
inline constexpr std::uint32_t kColorBlack = 0x000000;
inline constexpr std::uint32_t kColorDarkBlue = 0x800000;
inline constexpr std::uint32_t kColorDarkRed = 0x0000C0;

struct LoopbackResult {
    bool Passed = false;
    std::string Text;
    std::uint32_t Color = kColorBlack;
};

// The test text: the pattern four times (360 characters).
std::string LoopbackTestText();

// Opens port n at 9600 baud, sends the test text, waits 2 s and compares what came back.
// `caption` receives "Sending test data to Com Port n" once the port is open.
LoopbackResult RunLoopbackTest(SerialPortOpener& opener, int port, Clock& clock,
                               const std::function<void(std::string_view text, std::uint32_t color)>& caption = {});

}  // namespace ridgeline
