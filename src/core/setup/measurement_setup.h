#pragma once
// The engine or test stand that camshafts are measured on. Lengths in inches, angles in degrees.

#include <array>
#include <cstdint>
#include <string>

#include "setup/shaft_def.h"

namespace ridgeline {

// Origin markers that converters and keyboard entry put into TestLocation.
enum TestLocationCode : std::int16_t {
    kTestStand = 0,
    kEngine = 1,
    kEngineTdcOffset = 4,
    kStandTdcOffset = 5,
    kFromSpintron = 95,
    kFromContour = 97,
    kFromKeyboard = 98,
    kFromDrDr = 99,
};

struct MeasurementSetup {
    std::string Name;  // 30 characters stored
    std::int16_t TestLocation = 0;
    std::int16_t RotaryOnCrank = 0;
    bool LinearOnValve = false;
    std::int16_t MotionFlags = 0;  // 0x0001 reverse linear motion, 0x0100 reverse rotation
    std::int16_t CamCount = 1;
    std::int16_t CylinderCount = 1;
    std::int16_t IntakeValves = 1;
    std::int16_t ExhaustValves = 1;
    bool VBlock = false;
    std::int16_t ValveLayout = 0;
    float CamAdvance = 0;  // holds the TDC offset when TestLocation is 4 or 5
    float PistonAngle = 0;
    // Index e = 2 x (letter - 1) + (0 intake, 1 exhaust), letter 1..3 = valve A..C.
    std::array<float, 6> Lash{};
    std::array<float, 6> RockerRatio{};
    std::array<ShaftDef, kShaftCount> Shafts{};
    // Index 4 x (letter - 1) + k: k = 0 intake left, 1 intake right, 2 exhaust left, 3 exhaust right.
    std::array<float, 12> BoreAngles{};
    std::array<std::int16_t, 16> FiringOrder{};
    std::array<std::int16_t, 16> CylinderMap{};
    std::array<float, 16> CrankAngles{};

    // 1-based shaft access.
    ShaftDef& Shaft(int i) { return Shafts[static_cast<std::size_t>(i - 1)]; }
    const ShaftDef& Shaft(int i) const { return Shafts[static_cast<std::size_t>(i - 1)]; }
    bool operator==(const MeasurementSetup&) const = default;
};

}  // namespace ridgeline
