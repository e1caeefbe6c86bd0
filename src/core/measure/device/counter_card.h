#pragma once
// The counter card that counts both encoders (axis 0 linear, axis 1 rotary) and the digital output
// card that switches the drive motor. The calls mirror what the front end needs of the vendors'
// libraries, with the same arguments and success conventions; a replacement (the simulated stand)
// only has to give the same readings.

#include <array>
#include <cstdint>

namespace ridgeline {

// Counter card. Every call returns true on success.
class CounterCard {
public:
    virtual ~CounterCard() = default;
    // Fills 8 slots; non-zero entries are the axes present. False when no card was found.
    virtual bool Find(std::array<std::int32_t, 8>& addresses) = 0;
    virtual bool Init(int axis) = 0;
    // Parameters used: 7 (signal type), 3 and 2 (counting modes), 4 (count direction: 1 reverses).
    virtual bool WritePar(int axis, int par, std::int32_t value) = 0;
    // Sets the axis count to 0 at the present position.
    virtual bool Reset(int axis) = 0;
    // The axis count in signal periods with the interpolated fraction: 0.1 degree per period on
    // the rotary axis, 10 micrometres per period on the linear axis.
    virtual bool Read48(int axis, int latch, double& value) = 0;
};

// Digital output card for the motor. Every call returns 0 on success, else an error code.
class MotorCard {
public:
    virtual ~MotorCard() = default;
    virtual int DeclareRevision(float revision) = 0;
    virtual int ErrHandling(int reporting, int handling) = 0;
    // (1, 0, 0, 38) reads the number of boards; (2, board, 0, 1) reads a board's type.
    virtual int GetConfig(int infoType, int board, int devNum, int configItem, int& value) = 0;
    // Port 1 of the motor board: 3 = motor on, 0 = motor off.
    virtual int DOut(int board, int port, int value) = 0;
};

// Board types that mark the motor card.
inline constexpr int kMotorBoardTypeA = 12;
inline constexpr int kMotorBoardTypeB = 2305;

}  // namespace ridgeline
