#include "measure/device/hidapi_channel.h"

#ifdef RIDGELINE_HAVE_HIDAPI

#include <hidapi/hidapi.h>

namespace ridgeline {

HidapiChannel::HidapiChannel() { hid_init(); }

HidapiChannel::~HidapiChannel() { Close(); }

bool HidapiChannel::Open(std::uint16_t vendorId, std::uint16_t productId) {
    Close();
    m_device = hid_open(vendorId, productId, nullptr);
    return m_device != nullptr;
}

bool HidapiChannel::Write(const HidReport& report) {
    if (!m_device) return false;
    // Byte 0 is the report ID (0: the box does not number its reports), as hidapi expects.
    return hid_write(m_device, report.data(), report.size()) == static_cast<int>(report.size());
}

HidReadResult HidapiChannel::Read(HidReport& report, int timeoutMs) {
    if (!m_device) return HidReadResult::Error;
    // Without numbered reports hidapi hands over the 64 data bytes without the ID; put them after a
    // 0 ID so that byte positions match the box's report layout.
    report.fill(0);
    const int n = hid_read_timeout(m_device, report.data() + 1, report.size() - 1, timeoutMs);
    if (n < 0) return HidReadResult::Error;
    if (n == 0) return HidReadResult::Timeout;
    return HidReadResult::Ok;
}

void HidapiChannel::Close() {
    if (m_device) hid_close(m_device);
    m_device = nullptr;
}

}  // namespace ridgeline

#endif
