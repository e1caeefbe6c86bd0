// The USB box's reports, byte for byte.
#include <gtest/gtest.h>

#include "measure/device/usb_reports.h"
#include "measure/device/usb_box_device.h"

namespace ridgeline {
namespace {

using namespace usb;

// Checks the byte layout of the USB box reports that the usb helpers build and parse. Requests and
// commands carry the command in byte 1 and their parameters from byte 2. The status reply and the
// lobe block reply are refused when byte 1 holds another command. Sample replies pack an absolute
// first sample followed by three-byte deltas. A last test reads the box's USB ids from a settings
// store, falling back to the defaults for missing or unusable values.
TEST(UsbReports, RequestsCarryCommandAndParameters) {
    HidReport r = StatusRequest(true);
    // Byte 0 stays zero and byte 1 holds the command; StatusRequest(true) puts 1 in byte 2.
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(SampleRequest(false)[1], 6);
    EXPECT_EQ(SampleRequest(false)[2], 0);
    r = ControlCommand(kCtlConfigured, 0);
    EXPECT_EQ(r[1], 2);
    EXPECT_EQ(r[2], 3);
    EXPECT_EQ(r[3], 0);
    r = ConfigureCommand({2, 1, 1, 3, 1});
    // Configure is command 4 followed by the five config bytes in order, and every byte after them
    // is zero.
    EXPECT_EQ((std::vector<int>(r.begin() + 1, r.begin() + 8)), (std::vector<int>{4, 2, 1, 1, 3, 1, 0}));
    for (std::size_t i = 7; i < r.size(); ++i) EXPECT_EQ(r[i], 0) << i;
}

TEST(UsbReports, TextEndsWithZeroAndIsCutToFit) {
    HidReport r = TextCommand("Measuring I3b");
    EXPECT_EQ(r[1], 3);
    // The text starts at byte 2 and ends with a zero byte. A 100-character text is cut so that its
    // last byte is 63 and byte 64 holds the terminator, 62 characters in all.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[2])), "Measuring I3b");
    r = TextCommand(std::string(100, 'x'));
    EXPECT_EQ(r[63], 'x');
    EXPECT_EQ(r[64], 0);
}

TEST(UsbReports, LobeBlockLayout) {
    std::array<std::uint16_t, 30> v{};
    for (int i = 0; i < 30; ++i) v[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(1000 + i);
    v[29] = 65535;
    const HidReport r = LobeBlockCommand(330, v);
    EXPECT_EQ(r[1], 7);
    // Start index 330 sits low byte first in bytes 2 and 3. The 30 two-byte values then fill bytes
    // 4 to 63.
    EXPECT_EQ(r[2] | (r[3] << 8), 330);
    EXPECT_EQ(r[4] | (r[5] << 8), 1000);
    EXPECT_EQ(r[62] | (r[63] << 8), 65535);
    EXPECT_EQ(r[64], 0);
}

TEST(UsbReports, StatusReplyFields) {
    HidReport r{};
    r[1] = 1;
    r[2] = 2, r[3] = 1, r[4] = 1, r[5] = 3, r[6] = 1;
    r[12] = 5;
    r[15] = 0x38, r[16] = 0xFF;                      // -200
    r[17] = 0x40, r[18] = 0xE2, r[19] = 0x01, r[20] = 0x00;  // 123456
    // Rotary is a signed 16-bit value in bytes 15 and 16, so 0xFF38 is -200. Linear is 32-bit in
    // bytes 17 to 20, so 0x0001E240 is 123456. The button is byte 12 and the config is bytes 2 to
    // 6.
    const auto s = DecodeStatusReply(r);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Config, (BoxConfig{2, 1, 1, 3, 1}));
    EXPECT_EQ(s->Button, 5);
    EXPECT_EQ(s->RotaryCount, -200);
    EXPECT_EQ(s->LinearCount, 123456);
    r[1] = 3;
    // With byte 1 set to 3, the sample reply command, the report is not read as a status reply.
    EXPECT_FALSE(DecodeStatusReply(r));
    // Encoding the decoded status gives back the original report, with command 1 restored.
    EXPECT_EQ(EncodeStatusReply(*s), (HidReport{[&] { HidReport x = r; x[1] = 1; return x; }()}));
}

TEST(UsbReports, SampleReplyDeltasAccumulate) {
    HidReport r{};
    r[1] = 3;
    r[2] = 0;
    r[4] = 3;
    r[5] = 100, r[6] = 0;                    // angle 100
    r[7] = 0xE8, r[8] = 0x03, r[9] = 0, r[10] = 0;  // lift 1000
    r[11] = 0xFF, r[12] = 0xF6, r[13] = 0xFF;  // angle -1, lift -10
    r[14] = 0x02, r[15] = 0x14, r[16] = 0x00;  // angle +2, lift +20
    // Byte 4 is the sample count. The first sample is absolute: angle 16-bit in bytes 5 and 6,
    // lift 32-bit in bytes 7 to 10. Each later sample is three bytes, a signed angle step and a
    // signed 16-bit lift step, so 0xFF, 0xFFF6 is -1 and -10.
    const auto s = DecodeSampleReply(r);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->Samples.size(), 3u);
    EXPECT_EQ(s->Samples[0], (BoxSample{100, 1000}));
    EXPECT_EQ(s->Samples[1], (BoxSample{99, 990})) << "a delta byte 0xFF moves the index back by one";
    EXPECT_EQ(s->Samples[2], (BoxSample{101, 1010}));
}

TEST(UsbReports, SampleReplyLimits) {
    HidReport r{};
    r[1] = 3;
    r[4] = 19;  // the most that fits: bytes 11..64
    // 19 samples need 11 + 18 × 3 = 65 bytes, ending at byte 64.
    const auto full = DecodeSampleReply(r);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->Samples.size(), 19u);
    r[4] = 20;
    EXPECT_FALSE(DecodeSampleReply(r)) << "a count above 19 would read beyond the report";
    r[4] = 0;
    const auto empty = DecodeSampleReply(r);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Samples.empty());
}

TEST(UsbReports, SampleReplyEncodingRoundTripsAndStopsAtLargeSteps) {
    std::vector<BoxSample> in;
    for (int i = 0; i < 25; ++i) in.push_back({3590 + i, 500 - 7 * i});
    in[5].Angle += 200;  // cannot be a delta byte: the reply ends before it
    HidReport r{};
    // in[5] jumps 201 counts from in[4], beyond a signed delta byte, so encoding stops after the
    // first five samples and returns 5.
    EXPECT_EQ(EncodeSampleReply(8, in, r), 5u);
    auto s = DecodeSampleReply(r);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Button, 8);
    EXPECT_EQ(s->Samples, std::vector<BoxSample>(in.begin(), in.begin() + 5));
    std::vector<BoxSample> calm(in.begin() + 6, in.end());
    // The 19 samples from in[6] exactly fill a reply, and their angles run past 3600 without
    // wrapping.
    EXPECT_EQ(EncodeSampleReply(0, calm, r), 19u);
    s = DecodeSampleReply(r);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Samples, std::vector<BoxSample>(calm.begin(), calm.begin() + 19));
}

TEST(UsbReports, AngleDivisorByEncoderType) {
    // Types 0 to 3 have a divisor, while 4 and 255 give none.
    EXPECT_EQ(StatusAngleDivisor(0), 4.0);
    EXPECT_EQ(StatusAngleDivisor(1), 10.0);
    EXPECT_EQ(StatusAngleDivisor(2), 10.0);
    EXPECT_EQ(StatusAngleDivisor(3), 40.0);
    EXPECT_FALSE(StatusAngleDivisor(4));
    EXPECT_FALSE(StatusAngleDivisor(255));
}

TEST(UsbReports, LobeBlockAcceptance) {
    EXPECT_TRUE(IsLobeBlockAccepted(LobeBlockReply(true)));
    EXPECT_FALSE(IsLobeBlockAccepted(LobeBlockReply(false)));
    HidReport other = LobeBlockReply(true);
    // A reply whose byte 1 is not the lobe block reply command is not an acceptance, even when the
    // rest of it matches.
    other[1] = 1;
    EXPECT_FALSE(IsLobeBlockAccepted(other));
}

}  // namespace
}  // namespace ridgeline

namespace ridgeline {
namespace {

TEST(UsbBoxIdsSetting, ReadFromTheSettingsWithDefaults) {
    MemorySettingsStore store;
    // With nothing stored, the ids default to 0x1209 and 0x7263.
    EXPECT_EQ(ReadUsbBoxIds(store).VendorId, 0x1209);
    EXPECT_EQ(ReadUsbBoxIds(store).ProductId, 0x7263);
    WriteRegistryLong(store, kSettingsKey, kUsbVendorIdSetting, 0x04D8);
    // 70000 does not fit in 16 bits, so the product id stays at its default while the valid vendor
    // id is used.
    WriteRegistryLong(store, kSettingsKey, kUsbProductIdSetting, 70000);  // not a 16-bit value
    EXPECT_EQ(ReadUsbBoxIds(store).VendorId, 0x04D8);
    EXPECT_EQ(ReadUsbBoxIds(store).ProductId, 0x7263);
    // A text value is not read as a number, even when it spells one.
    WriteRegistryText(store, kSettingsKey, kUsbProductIdSetting, "0x1234");  // text is not a number value
    EXPECT_EQ(ReadUsbBoxIds(store).ProductId, 0x7263);
}

}  // namespace
}  // namespace ridgeline
