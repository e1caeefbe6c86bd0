/*
 * Packs lobe data files of any version byte by byte at fixed offsets, and reads numbers back for
 * tests. BuildLbf writes three parts in order: a header whose length HeaderLength picks by
 * version, an entry table of CapacityOf slots of EntrySize bytes each, and one 2880-byte lift
 * record per lobe. CountOffset and RecordOffset give the same offsets, so tests can find fields in
 * a built file. MakeLobe and LobeShape key their values by a seed, and WriteBytes and ReadBytes
 * move the bytes to and from disk.
 */
#include "support/lbf_test_files.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "util/byte_cursor.h"

namespace ridgeline::testing {

// Index i stands for raw angle i - 180, so the nose sits at index 180. For example, seed 0 gives
// height 0.3: index 180 holds 0.3, index 215 (35 degrees) holds 0.3 * 0.5 * (1 + cos(pi/2)) =
// 0.15, and every index with |angle| >= 70 holds zero.
std::array<float, 360> LobeShape(int seed) {
    std::array<float, 360> raw{};
    const double height = 0.3 + seed / 100.0;
    for (int i = 0; i < 360; ++i) {
        const int deg = i - 180;
        raw[static_cast<std::size_t>(i)] =
            std::abs(deg) < 70 ? static_cast<float>(height * 0.5 * (1 + std::cos(deg * M_PI / 70))) : 0.0f;
    }
    return raw;
}

// Each value is shifted by the seed so lobes stay told apart after a round trip: RawOpen and
// RawClose narrow by the seed, Method cycles 4, 5, 6 and Color counts up from 0x123456.
TestLobe MakeLobe(int shaft, int lobe, int seed) {
    TestLobe l;
    l.Shaft = static_cast<std::int16_t>(shaft);
    l.Lobe = static_cast<std::int16_t>(lobe);
    l.MeasuredCL = 100.5f + seed;
    l.BCRunout = 0.001f * seed;
    l.Lash = 0.01f;
    l.RockerRatio = 1.5f;
    l.RawOpen = static_cast<std::int16_t>(-70 + seed);
    l.RawClose = static_cast<std::int16_t>(70 - seed);
    l.Smoothing = 3;
    l.CamCenterLine = 2 * l.MeasuredCL + 1.25f;  // differs from 2 x MeasuredCL on purpose
    l.Raw = LobeShape(seed);
    l.ValveTrain.MeasFollowerRadius = 0.5f + seed * 0.01f;
    l.ValveTrain.BaseCircleRadius = 0.7f;
    l.ValveTrain.AdjustType = 2;
    l.ValveTrain.PadRadius = 2.4f;
    l.ValveTrain.RotationsSame = true;
    l.Method = static_cast<std::int16_t>(4 + seed % 3);
    l.Color = 0x123456 + seed;
    l.OLFShift = 0.25f;
    return l;
}

// Traced through BuildLbf, each length leaves exactly four bytes for the count and capacity.
// Versions up to 2 end the zeroed block at 1858 = 1862 - 4, versions 3 and 4 end the two doubles
// at 1874 = 1878 - 4, and from version 5 the eight floats end at 1906 = 1910 - 4.
int HeaderLength(int version) { return version <= 2 ? 1862 : (version <= 4 ? 1878 : 1910); }
int EntrySize(int version) { return version <= 3 ? 26 : 30; }
std::size_t CountOffset(int version) { return static_cast<std::size_t>(HeaderLength(version) - 4); }

static int CapacityOf(const TestFile& spec) {
    if (spec.Capacity >= 0) return spec.Capacity;
    return spec.Version >= 6 ? 280 : 96;
}

// k counts from 1. For example, version 9 with capacity 280 puts record 2 at 1910 + 280 * 30 +
// 2880 = 13190.
std::size_t RecordOffset(int version, int capacity, int k) {
    return static_cast<std::size_t>(HeaderLength(version) + capacity * EntrySize(version) + (k - 1) * 2880);
}

std::vector<std::uint8_t> BuildLbf(const TestFile& spec) {
    const int v = spec.Version;
    const int s = HeaderLength(v);
    const int e = EntrySize(v);
    const int c = CapacityOf(spec);
    std::vector<std::uint8_t> b;
    ByteWriter w(b);
    w.Text(spec.Finished ? "C2Data" : "C2data", 6);
    w.U8(30);
    // The version is stored as a letter: '@' + 1 is 'A', so version 4 writes 'D'.
    w.U8(static_cast<std::uint8_t>('@' + v));
    w.Text(spec.Notes, 960);
    // Camshaft definition at 968.
    w.Text("Test setup", 30);
    w.Seek(998);
    w.I16(spec.TestLocation);
    w.I16(1);
    w.I16(spec.LinearOnValve);
    w.I16(0);
    w.I16(spec.CamCount);
    w.I16(spec.CylinderCount);
    w.I16(1);
    w.I16(1);
    w.Seek(1026);
    for (const auto& name : spec.ShaftNames) w.Text(name, 12);
    w.Seek(1298);
    w.Zeros(560);
    if (v >= 3) {
        w.Seek(1858);
        w.F64(spec.FollowerRadius);
        w.F64(spec.BaseCircleRadius);
    }
    if (v >= 5)
        for (float f : spec.PerShaft) w.F32(f);
    w.Seek(static_cast<std::size_t>(s - 4));
    w.I16(static_cast<std::int16_t>(spec.CountOverride >= 0 ? spec.CountOverride : static_cast<int>(spec.Lobes.size())));
    w.I16(static_cast<std::int16_t>(c));
    // The whole table is zeroed for every slot of the capacity first, so slots with no lobe read
    // as zeros.
    w.Zeros(static_cast<std::size_t>(c * e));
    for (std::size_t k = 0; k < spec.Lobes.size(); ++k) {
        const TestLobe& l = spec.Lobes[k];
        w.Seek(static_cast<std::size_t>(s) + k * static_cast<std::size_t>(e));
        w.I16(l.Shaft);
        w.I16(l.Lobe);
        w.F32(l.MeasuredCL);
        w.F32(l.BCRunout);
        w.F32(l.Lash);
        w.F32(l.RockerRatio);
        w.I16(l.RawOpen);
        w.I16(l.RawClose);
        w.I16(l.Smoothing);
        if (e == 30) w.F32(l.CamCenterLine);

        // Each record starts with the 360 raw floats (1440 bytes). Before version 6, the next 1440
        // bytes complete the 2880.
        const std::size_t rec = RecordOffset(v, c, static_cast<int>(k) + 1);
        w.Seek(rec);
        for (float f : l.Raw) w.F32(f);
        if (v < 6) {
            for (int i = 0; i < 360; ++i) w.F32(-7.0f);  // the smoothed half: never read
            continue;
        }
        // Version 6 writes 1 here, versions 7 and 8 write 2, and 9 and later write 3.
        w.I32(v == 6 ? 1 : (v < 9 ? 2 : 3));
        l.ValveTrain.Pack(w);
        w.I16(l.Method);
        w.I32(l.Color);
        // Pads so that OLFShift takes the last four bytes of the 2880-byte record, at rec + 2876.
        w.Zeros(rec + 2876 - w.Position());
        w.F32(l.OLFShift);
    }
    return b;
}

MeasurementSetup MakeSetup(int cams) {
    MeasurementSetup s;
    s.Name = "Bench V8";
    s.TestLocation = 0;
    s.RotaryOnCrank = 1;
    s.CamCount = static_cast<std::int16_t>(cams);
    s.CylinderCount = 4;
    s.IntakeValves = 1;
    s.ExhaustValves = 1;
    s.CamAdvance = 4;
    for (std::size_t i = 0; i < 6; ++i) {
        s.Lash[i] = 0.01f * static_cast<float>(i + 1);
        s.RockerRatio[i] = 1.5f + 0.1f * static_cast<float>(i);
    }
    // Each shaft gets 13 slots in order. The first is kind 1 at cylinder 1. Then each cylinder
    // adds a kind 2, a kind 3 and a kind 1 at the next cylinder, ending with kind 1 at cylinder 5.
    for (int i = 1; i <= cams; ++i) {
        ShaftDef& sh = s.Shaft(i);
        sh.Name = "Shaft" + std::to_string(i);
        int j = 1;
        auto put = [&](int kind, int cyl, int letter) {
            LobeSlot& slot = sh.Slot(j++);
            slot.Kind = static_cast<std::int16_t>(kind);
            slot.Cylinder = static_cast<std::int16_t>(cyl);
            slot.ValveLetter = static_cast<std::int16_t>(letter);
        };
        put(1, 1, 0);
        for (int cyl = 1; cyl <= 4; ++cyl) {
            put(2, cyl, 0);
            put(3, cyl, 0);
            put(1, cyl + 1, 0);
        }
    }
    // Only the first four of the 16 entries are set: firing order and map 1 to 4, and crank angles
    // 0, 180, 360 and 540.
    for (std::size_t i = 0; i < 16; ++i) {
        s.FiringOrder[i] = static_cast<std::int16_t>(i < 4 ? i + 1 : 0);
        s.CylinderMap[i] = static_cast<std::int16_t>(i < 4 ? i + 1 : 0);
        s.CrankAngles[i] = i < 4 ? 180.0f * static_cast<float>(i) : 0.0f;
    }
    return s;
}

std::int16_t I16At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    ByteReader r(bytes, at);
    return r.I16();
}
std::int32_t I32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    ByteReader r(bytes, at);
    return r.I32();
}
float F32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    ByteReader r(bytes, at);
    return r.F32();
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace ridgeline::testing
