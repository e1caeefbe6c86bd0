#pragma once
// The USB interface box is a HID device exchanging 65-byte reports: byte 0 is the report ID
// (always 0), byte 1 the command or reply type. The desktop and the core use hidapi; the
// simulated box implements the same channel.

#include <array>
#include <cstdint>
#include <span>

namespace ridgeline {

inline constexpr std::size_t kHidReportSize = 65;
using HidReport = std::array<std::uint8_t, kHidReportSize>;

enum class HidReadResult {
    Ok,
    Timeout,  // nothing arrived within the wait
    Error,    // the read failed (device gone, handle invalid)
};

class HidChannel {
public:
    virtual ~HidChannel() = default;
    // Finds the first present device with these identifiers and opens it. False when none answers.
    virtual bool Open(std::uint16_t vendorId, std::uint16_t productId) = 0;
    virtual bool IsOpen() const = 0;
    // Sends one output report; false when the write failed.
    virtual bool Write(const HidReport& report) = 0;
    // Waits at most `timeoutMs` for one input report. Byte 0 of `report` is the report ID (0).
    virtual HidReadResult Read(HidReport& report, int timeoutMs) = 0;
    // Cancels pending I/O and releases the handles; safe when not open.
    virtual void Close() = 0;
};

}  // namespace ridgeline
