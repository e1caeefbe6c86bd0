// Feeds arbitrary bytes to the serial board's decoders: the version reply, the first sample, the
// stream of delta words, and the whole front end reading its replies from a hostile board.
// Every decoded rotary index must stay inside the revolution.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "measure/device/serial_board_device.h"
#include "measure/device/serial_board_protocol.h"
#include "measure/device/serial_stream_decoder.h"
#include "measure/sim/manual_clock.h"
#include "util/user_interface.h"

namespace {

using namespace ridgeline;

// Shows nothing and answers No to every question, so no dialog the front end raises can stall a
// fuzz run.
class QuietUi : public UserInterface {
public:
    void Message(std::string_view, std::string_view, MsgIcon) override {}
    Answer Ask(std::string_view, std::string_view, MsgIcon, bool) override { return Answer::No; }
};

// A port whose board answers with the fuzz input, a few bytes at a time.
class FuzzStream : public ByteStream {
public:
    // The span only refers to the fuzz input; that input outlives the stream because WholeFrontEnd
    // returns before LLVMFuzzerTestOneInput does.
    FuzzStream(std::span<const std::uint8_t> data, std::size_t step) : m_data(data), m_step(step) {}
    bool IsOpen() const override { return true; }
    // Each call makes up to m_step more bytes visible and returns the unread visible count. For
    // example, with 10 bytes and a step of 4, calls show 4, 8, 10 and then stay at 10, so replies
    // arrive in pieces.
    std::size_t BytesWaiting() override {
        m_visible = std::min(m_data.size(), m_visible + m_step);
        return m_visible - m_pos;
    }
    // Copies only bytes already made visible by BytesWaiting. A Read before any BytesWaiting call
    // returns 0, because m_visible starts at 0.
    std::size_t Read(std::span<std::uint8_t> out) override {
        const std::size_t n = std::min(out.size(), m_visible - m_pos);
        std::copy_n(m_data.begin() + static_cast<std::ptrdiff_t>(m_pos), n, out.begin());
        m_pos += n;
        return n;
    }
    // Whatever the host sends is accepted and ignored, so the replies never depend on the
    // commands.
    bool Write(std::span<const std::uint8_t>) override { return true; }
    void DiscardInput() override {
        // Drops what is visible, as a real discard drops what has arrived.
        m_pos = m_visible;
    }
    // Closing changes nothing, and IsOpen keeps returning true.
    void Close() override {}

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_step;
    std::size_t m_visible = 0;
    std::size_t m_pos = 0;
};

class FuzzOpener : public SerialPortOpener {
public:
    explicit FuzzOpener(std::unique_ptr<ByteStream> s) : m_s(std::move(s)) {}
    // Hands over the one stream it holds. A second call returns a null pointer, because the stream
    // was moved out on the first call.
    std::unique_ptr<ByteStream> OpenPort(int, int, PortOpenError&) override { return std::move(m_s); }

private:
    std::unique_ptr<ByteStream> m_s;
};

// Aborting makes libFuzzer record the current input as a crash.
void Check(bool ok) {
    if (!ok) std::abort();
}

void DecodersAlone(int version, const EncoderScale& scale, std::size_t chunk, std::span<const std::uint8_t> data) {
    // The version parser sees at most the first three bytes, and its result is discarded.
    board::ParseBoardVersion(std::string_view(reinterpret_cast<const char*>(data.data()), std::min<std::size_t>(data.size(), 3)));
    SerialStreamDecoder decoder(version, scale.CountsPerRev);
    std::size_t pos = 0;
    // The decoder is started only on a real first sample. Otherwise no Start is made, pos stays 0
    // and every byte is fed as delta words.
    if (auto first = board::DecodeFirstSample(data, version, scale); first && !first->EndMarker) {
        Check(first->Index >= 0 && first->Index < scale.CountsPerRev);
        decoder.Start(first->Index, first->Lift);
        // The delta words begin right after the bytes of the first sample.
        pos = board::FirstSampleSize(version);
    }
    std::vector<RunSample> out;
    while (pos < data.size()) {
        // Feeding in pieces splits words across calls. For example, 100 bytes with a chunk of 64
        // are fed as 64 and then 36.
        const std::size_t n = std::min(chunk, data.size() - pos);
        decoder.Feed(data.subspan(pos, n), out);
        pos += n;
    }
    // Each sample must account for at least two input bytes, so 10 bytes may give at most 5
    // samples.
    Check(out.size() <= data.size() / 2);
    for (const auto& s : out) Check(s.Angle >= 0 && s.Angle < scale.CountsPerRev);
}

// Drives the device in the same order RecordSerialSession records it, so recorded sessions replay
// the replies at the points where they were read.
void WholeFrontEnd(const EncoderSettings& settings, bool onCrank, std::size_t step, std::span<const std::uint8_t> data) {
    ManualClock clock;
    QuietUi ui;
    FuzzOpener opener(std::make_unique<FuzzStream>(data, step));
    SerialBoardDevice dev(opener, 1, settings, ui, clock);
    // A hostile reply may make Open fail; nothing else is driven then.
    if (!dev.Open()) return;
    const DeviceSetupInfo info{1, onCrank, false};
    dev.AdjustSettingsForHardwareVersion(info);
    dev.InitRemote(info);
    for (int i = 0; i < 3; ++i) dev.IdleUpdate();
    dev.StartMeasure();
    RunSample first;
    SampleStatus st = SampleStatus::Waiting;
    // At most 8 tries, advancing the manual clock 50 ms before each, or 400 ms in all.
    for (int i = 0; i < 8 && st == SampleStatus::Waiting; ++i) {
        clock.Advance(std::chrono::milliseconds(50));
        st = dev.ReadFirstSample(first);
    }
    // The bound comes from the device's own scale, not from the one built from byte 1, which only
    // DecodersAlone uses.
    const int rev = dev.State().Scale.CountsPerRev;
    if (st == SampleStatus::Ok) Check(first.Angle >= 0 && first.Angle < rev);
    std::vector<RunSample> out;
    // Reading stops at the first status that is not Ok, or after 16 reads.
    for (int i = 0; i < 16 && st == SampleStatus::Ok; ++i) st = dev.ReadSamples(out);
    for (const auto& s : out) Check(s.Angle >= 0 && s.Angle < rev);
    dev.StopMeasure();
    dev.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    static const double kFactors[] = {0.4, 1, 4, 5};
    // The header layout is as follows. Byte 0 mod 5 gives the version. Byte 1 gives the factor
    // index in bits 0–1 and DualRev in bit 2. Byte 2 gives the chunk. Byte 3 gives the rotary
    // encoder (mod 6) and the linear encoder in bit 3. For example, {7, 6, 0, 9}: version 2,
    // factor 4, dual, chunk 1, rotary 3, linear 1.
    const int version = data[0] % 5;
    const bool dual = (data[1] & 4) != 0;
    const auto scale = EncoderScale::Make(kFactors[data[1] & 3], dual, kLinScaleMicron);
    // The chunk is 1 to 64. It also serves as the FuzzStream step, so a byte of 0 shows one byte
    // at a time.
    const std::size_t chunk = 1 + data[2] % 64;
    EncoderSettings settings;
    settings.RotaryEncoder = static_cast<std::int16_t>(data[3] % 6);
    settings.LinearEncoder = static_cast<std::int16_t>((data[3] >> 3) & 1);
    const std::span<const std::uint8_t> rest(data + 4, size - 4);
    DecodersAlone(version, scale, chunk, rest);
    // The DualRev bit doubles as the rotary-on-crank flag for the front end.
    WholeFrontEnd(settings, dual, chunk, rest);
    return 0;
}
