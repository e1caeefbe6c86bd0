// Speed of the device layer: decoding one revolution of the serial board's sample stream.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "measure/device/serial_board_protocol.h"
#include "measure/device/serial_stream_decoder.h"

namespace {

using namespace ridgeline;

// One crankshaft cycle at F = 5 over two turns: 36000 words, one count per word, a lift ramp.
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
        decoder.Feed(bytes, samples);
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetItemsProcessed(state.iterations() * words);
}
BENCHMARK(BM_DecodeSerialRevolution)->Arg(3600)->Arg(36000)->Unit(benchmark::kMicrosecond);

}  // namespace
