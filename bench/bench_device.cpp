// Speed of the device layer: decoding one revolution of samples as the serial board streams them
// (36000 words: a crankshaft cycle at F = 5) and as the USB box hands them out (19 per report).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "measure/device/serial_board_protocol.h"
#include "measure/device/serial_stream_decoder.h"
#include "measure/device/usb_reports.h"

namespace {

using namespace ridgeline;

// One word per count with a lift that rises and falls.
std::vector<std::uint8_t> RevolutionOfWords(int version, int words) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(words) * 2);
    for (int i = 0; i < words; ++i) {
        const int lift = (i / 500) % 2 == 0 ? 3 : -3;
        const std::uint16_t w = board::EncodeStreamWord({1, lift}, version);
        bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return bytes;
}

void BM_DecodeSerialRevolution(benchmark::State& state) {
    const int words = static_cast<int>(state.range(0));
    const auto bytes = RevolutionOfWords(2, words);
    std::vector<RunSample> samples;
    samples.reserve(static_cast<std::size_t>(words));
    for (auto _ : state) {
        samples.clear();
        SerialStreamDecoder decoder(2, words);
        decoder.Start(0, 0);
        // The session consumes what has arrived on each pass of its loop: about 200 bytes.
        for (std::size_t pos = 0; pos < bytes.size(); pos += 200)
            decoder.Feed(std::span<const std::uint8_t>(bytes).subspan(pos, std::min<std::size_t>(200, bytes.size() - pos)),
                         samples);
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetItemsProcessed(state.iterations() * words);
}
BENCHMARK(BM_DecodeSerialRevolution)->Arg(3600)->Arg(36000)->Unit(benchmark::kMicrosecond);

void BM_DecodeUsbRevolution(benchmark::State& state) {
    const int samples = static_cast<int>(state.range(0));
    std::vector<HidReport> reports;
    std::vector<usb::BoxSample> all;
    for (int i = 0; i < samples; ++i) all.push_back({i % 3600, 1000 + (i % 700)});
    for (std::size_t pos = 0; pos < all.size();) {
        HidReport r{};
        pos += usb::EncodeSampleReply(0, std::span<const usb::BoxSample>(all).subspan(pos), r);
        reports.push_back(r);
    }
    for (auto _ : state) {
        std::size_t n = 0;
        for (const auto& r : reports) n += usb::DecodeSampleReply(r)->Samples.size();
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK(BM_DecodeUsbRevolution)->Arg(3600)->Arg(36000)->Unit(benchmark::kMicrosecond);

}  // namespace
