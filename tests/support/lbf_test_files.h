#pragma once
// Test-only builders of lobe data files of any version, packed here from the documented offsets
// (independently of the production codecs), and a scratch folder per test.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "setup/measurement_setup.h"
#include "setup/valve_train_adj.h"
#include "support/scratch_dir.h"

namespace ridgeline::testing {

struct TestLobe {
    std::int16_t Shaft = 1;
    std::int16_t Lobe = 1;
    float MeasuredCL = 0;
    float BCRunout = 0;
    float Lash = 0;
    float RockerRatio = 1;
    std::int16_t RawOpen = 0;
    std::int16_t RawClose = 0;
    std::int16_t Smoothing = 0;
    float CamCenterLine = 0;  // written from version D on
    std::array<float, 360> Raw{};
    // Written into every record from F on, whatever the version holds, so that readers are seen to
    // ignore what their version lacks.
    ValveTrainAdj ValveTrain;
    std::int16_t Method = 0;
    std::int32_t Color = 0;
    float OLFShift = 0;
};

struct TestFile {
    int Version = 9;
    bool Finished = true;
    std::string Notes;  // padded to 960
    std::int16_t TestLocation = 0;
    std::int16_t LinearOnValve = 0;
    std::int16_t CamCount = 1;
    std::int16_t CylinderCount = 4;
    std::array<std::string, 4> ShaftNames{};
    double FollowerRadius = 0.375;
    double BaseCircleRadius = 0.5;
    std::array<float, 8> PerShaft{10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000};
    int Capacity = -1;         // -1: 280 from F on, 96 before
    int CountOverride = -1;    // -1: the number of lobes
    std::vector<TestLobe> Lobes;
};

// A distinctive lift: a cosine lobe of height 0.3 + seed / 100 around raw angle 0.
std::array<float, 360> LobeShape(int seed);
TestLobe MakeLobe(int shaft, int lobe, int seed);

int HeaderLength(int version);
int EntrySize(int version);
std::vector<std::uint8_t> BuildLbf(const TestFile& spec);

// Offsets of a built file, for tests that inspect bytes.
std::size_t CountOffset(int version);
std::size_t RecordOffset(int version, int capacity, int k);
// The little-endian number at byte `at` of a file's bytes.
std::int16_t I16At(const std::vector<std::uint8_t>& bytes, std::size_t at);
std::int32_t I32At(const std::vector<std::uint8_t>& bytes, std::size_t at);
float F32At(const std::vector<std::uint8_t>& bytes, std::size_t at);

// A setup of `cams` shafts with journals, intakes, exhausts and a keyway on shaft 1.
MeasurementSetup MakeSetup(int cams = 1);

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadBytes(const std::string& path);

}  // namespace ridgeline::testing
