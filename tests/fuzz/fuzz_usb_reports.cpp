// Feeds arbitrary 65-byte reports to the USB box's decoders and to the whole front end, as a
// hostile box would answer its requests. Nothing may read outside a report, and the standard-lobe
// upload and the sampling must end in one of their documented results.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <span>
#include <vector>

#include "measure/device/usb_box_device.h"
#include "measure/device/usb_reports.h"
#include "measure/sim/manual_clock.h"

namespace {

using namespace ridgeline;

void Check(bool ok) {
    // Aborting makes libFuzzer record the input as a crash.
    if (!ok) std::abort();
}

// A channel whose input reports come from the fuzz input; when they run out, reads time out.
class FuzzChannel : public HidChannel {
public:
    FuzzChannel(std::deque<HidReport> replies, Clock& clock) : m_replies(std::move(replies)), m_clock(clock) {}
    bool Open(std::uint16_t, std::uint16_t) override {
        // Opening succeeds only if at least one report is queued, so an input of exactly two bytes
        // never opens.
        m_open = !m_replies.empty();
        return m_open;
    }
    bool IsOpen() const override { return m_open; }
    // Writes succeed whenever the channel is open; their content is ignored.
    bool Write(const HidReport&) override { return m_open; }
    HidReadResult Read(HidReport& report, int timeoutMs) override {
        if (m_replies.empty()) {
            // An empty queue spends the whole timeout on the manual clock, so time-based retries
            // still run out without real waiting.
            m_clock.Sleep(std::chrono::milliseconds(timeoutMs));
            return HidReadResult::Timeout;
        }
        report = m_replies.front();
        m_replies.pop_front();
        return HidReadResult::Ok;
    }
    void Close() override { m_open = false; }

private:
    std::deque<HidReport> m_replies;
    Clock& m_clock;
    bool m_open = false;
};

// Every report that decodes must re-encode and decode again. A status must keep its LinearCount. A
// sample reply may encode fewer samples than it decoded, but each one written must come back with
// the same lift.
void DecodersAlone(const HidReport& r) {
    if (auto s = usb::DecodeStatusReply(r)) {
        const HidReport again = usb::EncodeStatusReply(*s);
        Check(usb::DecodeStatusReply(again)->LinearCount == s->LinearCount);
    }
    if (auto s = usb::DecodeSampleReply(r)) {
        Check(s->Samples.size() <= static_cast<std::size_t>(usb::kMaxSamplesPerReply));
        HidReport again{};
        const std::size_t n = usb::EncodeSampleReply(s->Button, s->Samples, again);
        Check(n <= s->Samples.size());
        const auto back = usb::DecodeSampleReply(again);
        Check(back && back->Samples.size() == n);
        for (std::size_t i = 0; i < n; ++i) Check(back->Samples[i].Lift == s->Samples[i].Lift);
    }
    // The result is discarded; the call only has to stay inside the report.
    usb::IsLobeBlockAccepted(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    EncoderSettings settings;
    settings.RotaryEncoder = static_cast<std::int16_t>(data[0] % 5);
    settings.LinearEncoder = static_cast<std::int16_t>((data[0] >> 3) & 1);
    // Byte 1 gives the test location (mod 6), the crank flag in bit 3 and the metric flag in bit
    // 4. For example, 9 gives location 3, on crank, not metric.
    const DeviceSetupInfo info{static_cast<std::int16_t>(data[1] % 6), (data[1] & 8) != 0, (data[1] & 16) != 0};
    std::deque<HidReport> replies;
    for (std::size_t pos = 2; pos < size; pos += kHidReportSize) {
        HidReport r{};
        // Reports are cut from byte 2 on. A short last one is zero-padded because r starts
        // value-initialised: 70 bytes after the header give one full report and one of 5 bytes
        // plus zeros.
        std::copy_n(data + pos, std::min(kHidReportSize, size - pos), r.begin());
        DecodersAlone(r);
        replies.push_back(r);
    }

    ManualClock clock;
    FuzzChannel channel(std::move(replies), clock);
    UsbBoxDevice dev(channel, UsbBoxIds{}, settings);
    dev.AdjustSettingsForHardwareVersion(info);
    for (int i = 0; i < 2; ++i) dev.IdleUpdate();
    if (dev.StartMeasure()) {
        RunSample first;
        SampleStatus st = dev.ReadFirstSample(first);
        std::vector<RunSample> out;
        // Sampling continues while the status is Ok or Waiting, for at most 8 reads.
        for (int i = 0; i < 8 && (st == SampleStatus::Ok || st == SampleStatus::Waiting); ++i) st = dev.ReadSamples(out);
        dev.StopMeasure();
    }
    CurveGrid lift;
    // A ramp of d/100 over the whole grid gives the upload a plain, known curve.
    for (int d = kGridMin; d <= kGridMax; ++d) lift[d] = static_cast<float>(d) / 100.0f;
    const int result = dev.UploadStandardLobe(lift);
    Check(result == kUploadDone || result == kUploadFailed || result == kUploadTimedOut);
    dev.Close();
    return 0;
}
