#pragma once
// The USB box's HID channel through hidapi. Built only when the build found hidapi (it defines
// RIDGELINE_HAVE_HIDAPI and links the library); without it the box is reachable only through the
// simulated channel.

#ifdef RIDGELINE_HAVE_HIDAPI

#include "measure/device/hid_channel.h"

struct hid_device_;

namespace ridgeline {

class HidapiChannel : public HidChannel {
public:
    HidapiChannel();
    ~HidapiChannel() override;
    HidapiChannel(const HidapiChannel&) = delete;
    HidapiChannel& operator=(const HidapiChannel&) = delete;

    bool Open(std::uint16_t vendorId, std::uint16_t productId) override;
    bool IsOpen() const override { return m_device != nullptr; }
    bool Write(const HidReport& report) override;
    HidReadResult Read(HidReport& report, int timeoutMs) override;
    void Close() override;

private:
    hid_device_* m_device = nullptr;
};

}  // namespace ridgeline

#endif
