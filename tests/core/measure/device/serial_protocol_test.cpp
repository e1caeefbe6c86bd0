// The serial board's replies and stream words, decoded byte for byte.
#include <gtest/gtest.h>

#include "measure/device/serial_board_protocol.h"
#include "measure/device/serial_stream_decoder.h"

namespace ridgeline {
namespace {

using namespace board;

// Checks the serial board's protocol helpers against fixed bytes: version replies, resolution
// command bytes, and the 16-bit stream words of both board generations. It then drives
// SerialStreamDecoder through the index wrap, input split across chunks, the end marker and lift
// saturation. Each decoder test calls Start with a first index and lift before Feed. Feed appends
// one RunSample per word to the caller's vector and returns true while the run goes on. The Bytes
// helper lays words out low byte first, the order the decoder reads them in.
TEST(SerialProtocol, VersionReplies) {
    struct Row {
        const char* reply;  // nullptr: no reply
        int version;
        char revision;
        bool dualRev;
    } rows[] = {{"G1a", 4, 'a', true},  {"F1c", 4, 'c', true},  {"F1b", 4, 'b', false}, {"F2d", 4, 'd', true},
                {"E2x", 0, 0, false},   {"E3x", 1, 0, false},   {"E4x", 1, 0, false},   {"E8x", 2, 0, false},
                {"E9x", 3, 0, false},   {"XYZ", 1, 0, false},   {nullptr, 1, 0, false}, {"E9", 1, 0, false}};
    for (const auto& r : rows) {
        // A null reply is passed as an empty optional. In these rows an absent, unknown or
        // two-character reply gives version 1, and only the version 4 replies carry a revision
        // letter.
        const auto v = ParseBoardVersion(r.reply ? std::optional<std::string_view>(r.reply) : std::nullopt);
        EXPECT_EQ(v.Version, r.version) << (r.reply ? r.reply : "none");
        EXPECT_EQ(v.RevisionLetter, r.revision) << (r.reply ? r.reply : "none");
        EXPECT_EQ(v.DualRevSupported, r.dualRev) << (r.reply ? r.reply : "none");
    }
}

TEST(SerialProtocol, ResolutionBytes) {
    // Code 3 is the optional encoder: 0xCD below version 4, 0xCE from version 4.
    EXPECT_EQ(ResolutionByte(0, 4), 0xC8);
    EXPECT_EQ(ResolutionByte(1, 4), 0xCD);
    EXPECT_EQ(ResolutionByte(2, 4), 0xCC);
    EXPECT_EQ(ResolutionByte(3, 2), 0xCD);
    EXPECT_EQ(ResolutionByte(3, 4), 0xCE);
    EXPECT_EQ(ResolutionByte(4, 4), 0xCB);
}

TEST(SerialProtocol, StreamWordsOfBothGenerations) {
    struct Row {
        std::uint16_t word;
        int version;
        int rotary;
        int lift;
    } rows[] = {
        {0x0FFF, 2, 0, -1},     // version 2: lift -1, rotary 0
        {0x0FFF, 1, -1, 127},   // version 1: rotary -1 (5 bits), lift 127
        {0x1001, 2, 1, 1},      {0x7800, 2, 7, -2048}, {0x8000, 2, -8, 0},  {0xFFFF, 2, -1, -1},
        {0x0021, 1, 1, 1},      {0x0010, 1, -16, 0},   {0x8000, 1, 0, -1024}, {0xFFFF, 1, -1, -1},
    };
    for (const auto& r : rows) {
        // Version 2 splits the word into a signed top nibble for rotary and signed low 12 bits for
        // lift, so 0x7800 is rotary 7 and lift 0x800, read as -2048. Version 1 takes the low 5
        // bits as rotary and the upper 11 as lift, so 0x8000 >> 5 is 0x400, read as -1024.
        const auto d = DecodeStreamWord(r.word, r.version);
        EXPECT_EQ(d.RotaryDelta, r.rotary) << std::hex << r.word << " v" << r.version;
        EXPECT_EQ(d.LiftDelta, r.lift) << std::hex << r.word << " v" << r.version;
        // Encoding the decoded deltas must give back the very same word, so for these words each
        // layout is an exact inverse of its decoder.
        EXPECT_EQ(EncodeStreamWord(d, r.version), r.word);
    }
}

TEST(SerialProtocol, RotaryReadingsWrapOnceAtTheirRange) {
    const auto single = EncoderScale::Make(1, false, kLinScaleMicron);
    const auto dual = EncoderScale::Make(1, true, kLinScaleMicron);
    // Scale 1 counts tenths of a degree. 3650 is 365.0 degrees; a single revolution wraps at 360
    // and DualRev wraps at 720.
    EXPECT_DOUBLE_EQ(BoardRotaryDegrees(3650, single), 5.0);  // 365.0 shows 5.0
    EXPECT_DOUBLE_EQ(BoardRotaryDegrees(7250, dual), 5.0);    // 725.0 shows 5.0 with DualRev
    EXPECT_DOUBLE_EQ(BoardRotaryDegrees(3650, dual), 365.0);
    EXPECT_DOUBLE_EQ(BoardRotaryDegrees(3599, single), 359.9);
}

TEST(SerialProtocol, FirstSamples) {
    const auto f4 = EncoderScale::Make(4, false, kLinScaleMicron);
    // Version 2: count 14410 (360.25 degrees) becomes index 10; lift is 24-bit signed.
    const std::uint8_t v2[] = {0x4A, 0x38, 0xFE, 0xFF, 0xFF};
    // Bytes 0x4A, 0x38 are count 0x384A = 14410, low byte first. At 14400 counts a revolution for
    // scale 4 that wraps to 10. The last three bytes, 0xFFFFFE, read as a signed 24-bit -2.
    auto s = DecodeFirstSample(v2, 2, f4);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->EndMarker);
    EXPECT_EQ(s->Index, 10);
    EXPECT_EQ(s->Lift, -2);
    // Version 1: 4 bytes, the index itself.
    const std::uint8_t v1[] = {0x10, 0x00, 0x34, 0x12};
    // The index is the first two bytes, 0x0010, and the lift the next two, 0x1234, both low byte
    // first.
    s = DecodeFirstSample(v1, 1, EncoderScale::Make(1, false, kLinScaleMicron));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Index, 16);
    EXPECT_EQ(s->Lift, 0x1234);
    // Rotary and lift both -1: the board refuses the run.
    const std::uint8_t minus[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    s = DecodeFirstSample(minus, 2, f4);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->EndMarker);
    // Version 1 needs only four bytes, so the all-0xFF prefix of the same buffer is already the
    // refusal.
    s = DecodeFirstSample(std::span<const std::uint8_t>(minus, 4), 1, f4);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->EndMarker);
    // Too short.
    EXPECT_FALSE(DecodeFirstSample(std::span<const std::uint8_t>(v2, 4), 2, f4));
    // A negative index is brought into the revolution rather than used as it is.
    const std::uint8_t negative[] = {0xFE, 0xFF, 0x00, 0x00};
    // 0xFFFE reads as -2, and -2 plus the 3600 counts of scale 1 gives 3598.
    s = DecodeFirstSample(negative, 1, EncoderScale::Make(1, false, kLinScaleMicron));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Index, 3598);
}

// Splits each 16-bit word into two bytes, low byte first.
std::vector<std::uint8_t> Bytes(std::initializer_list<std::uint16_t> words) {
    std::vector<std::uint8_t> b;
    for (auto w : words) {
        b.push_back(static_cast<std::uint8_t>(w));
        b.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return b;
}

TEST(SerialProtocol, DecoderRunsIndexAndLiftAcrossTheWrap) {
    SerialStreamDecoder d(2, 3600);
    // 0x1005 is rotary 1, lift 5, giving 3599 and 105. The next 0x1005 reaches 3600, which wraps
    // to 0. 0x2FFE adds 2 and -2, giving index 2 and lift 108. 0xE000 is rotary -2, lift 0, which
    // wraps back to 0. The last field of each expected sample repeats that word's rotary step.
    d.Start(3598, 100);
    std::vector<RunSample> out;
    EXPECT_TRUE(d.Feed(Bytes({0x1005, 0x1005, 0x2FFE, 0xE000}), out));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], (RunSample{3599, 105, 0, 1}));
    EXPECT_EQ(out[1], (RunSample{0, 110, 0, 1}));
    EXPECT_EQ(out[2], (RunSample{2, 108, 0, 2}));
    EXPECT_EQ(out[3], (RunSample{0, 108, 0, -2}));
}

TEST(SerialProtocol, DecoderTakesWordsSplitAcrossChunks) {
    const auto all = Bytes({0x1001, 0x1002, 0x1003});
    SerialStreamDecoder whole(2, 3600), pieces(2, 3600);
    whole.Start(0, 0);
    pieces.Start(0, 0);
    std::vector<RunSample> a, b;
    whole.Feed(all, a);
    // Feeding one byte at a time makes the decoder hold half a word between calls, and the samples
    // must still match the single Feed.
    for (std::uint8_t byte : all) pieces.Feed(std::span<const std::uint8_t>(&byte, 1), b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b.size(), 3u);
}

TEST(SerialProtocol, ThirdEndMarkerWordInARowEndsTheRun) {
    // The board's end marker is three 0xFFFF words; the first two are data (rotary -1, lift -1 on
    // version 2), and a run of two broken by another word starts counting again.
    SerialStreamDecoder d(2, 3600);
    // From index 10 and lift 50, each 0xFFFF word steps both by -1 and 0x1001 steps both by +1, so
    // the five words end at 7 and 47.
    d.Start(10, 50);
    std::vector<RunSample> out;
    EXPECT_TRUE(d.Feed(Bytes({0xFFFF, 0xFFFF, 0x1001, 0xFFFF, 0xFFFF}), out));
    EXPECT_EQ(out.size(), 5u);
    EXPECT_EQ(out.back(), (RunSample{7, 47, 0, -1}));
    // This 0xFFFF is the third in a row after the two that ended the last chunk, so the count
    // carries across Feed calls. Feed returns false and the two 0x1001 words after it are dropped.
    EXPECT_FALSE(d.Feed(Bytes({0xFFFF, 0x1001, 0x1001}), out));
    EXPECT_TRUE(d.Ended());
    EXPECT_EQ(out.size(), 5u) << "the marker and everything after it are not samples";
    // Once the run has ended, further input adds nothing and Feed keeps returning false.
    EXPECT_FALSE(d.Feed(Bytes({0x1001}), out));
    EXPECT_EQ(out.size(), 5u);
}

TEST(SerialProtocol, DecoderLiftSaturatesInsteadOfOverflowing) {
    SerialStreamDecoder d(2, 3600);
    // 0x17FF adds 2047 to a lift one below INT32_MAX, which would overflow a 32-bit sum. The
    // result is held at INT32_MAX instead.
    d.Start(0, INT32_MAX - 1);
    std::vector<RunSample> out;
    d.Feed(Bytes({0x17FF}), out);
    EXPECT_EQ(out.back().LiftCounts, INT32_MAX);
}

}  // namespace
}  // namespace ridgeline
