#pragma once
// The simulated measuring stand: the virtual camshaft turned by a virtual motor, a rotary encoder
// on the camshaft or the crankshaft and a follower with its linear encoder on one slot. Time comes
// from the injected clock, so the stand runs in real time for demonstrations and in virtual time
// for tests.
//
// Faults it can show: random lift noise, short runs of samples that the counting electronics
// miss (gaps: the encoder reading sticks at the start of a window and then jumps past it), and a
// motor that turns the shaft the wrong way.

#include <random>

#include "measure/device/clock.h"
#include "measure/sim/virtual_camshaft.h"

namespace ridgeline {

struct StandOptions {
    bool RotaryOnCrank = false;   // the encoder turns twice per camshaft revolution
    double CamDegPerSecond = 36;  // motor speed
    bool Reverse = false;         // the motor turns the shaft the wrong way
    bool LinearReversed = false;  // the linear encoder counts down as the follower rises
    double NoiseInches = 0;       // uniform noise of +- this on every linear reading
    unsigned Seed = 1;
    int GapCount = 0;             // windows of missed samples in the first revolution after motor on
    double GapDegrees = 0.3;      // encoder degrees per window
    double GapsStartAfter = 60;   // encoder degrees of travel before the first window
};

class SimulatedStand {
public:
    SimulatedStand(VirtualCamshaft shaft, StandOptions options, const Clock& clock);

    VirtualCamshaft& Shaft() { return m_shaft; }
    const StandOptions& Options() const { return m_options; }
    StandOptions& MutableOptions() { return m_options; }

    void PlaceFollower(int shaft, int slot);
    int FollowerShaft() const { return m_followerShaft; }
    int FollowerSlot() const { return m_followerSlot; }

    void SetMotor(bool on);
    bool MotorOn() const { return m_motorOn; }
    // Turning by hand (piston stop, setting up): the shaft to an absolute cam angle, or by an amount.
    void TurnTo(double camAngle);
    void TurnBy(double camDegrees);

    // The shaft's cam angle now (not wrapped: it keeps counting revolutions).
    double CamAngle();
    // The rotary encoder's angle now: the cam angle, or twice it on the crankshaft.
    double EncoderDegrees();
    // The encoder as the counting electronics see it: inside a gap window it still reads the
    // window's start.
    double SampledEncoderDegrees();
    bool InGap(double encoderDegrees) const;
    // The follower's position (distance of the contact from the axis, inches; negated when the
    // linear encoder is reversed) at an encoder angle, with noise.
    double LinearPosition(double encoderDegrees);
    double CamAngleOfEncoder(double encoderDegrees) const {
        return m_options.RotaryOnCrank ? encoderDegrees / 2 : encoderDegrees;
    }
    double EncoderOfCamAngle(double camAngle) const { return m_options.RotaryOnCrank ? camAngle * 2 : camAngle; }

private:
    void Advance();
    double GapWindowStart(double encoderDegrees) const;

    VirtualCamshaft m_shaft;
    StandOptions m_options;
    const Clock& m_clock;
    Clock::Duration m_last{};
    double m_camAngle = 0;
    bool m_motorOn = false;
    double m_motorStartEncoder = 0;
    bool m_motorEverOn = false;
    int m_followerShaft = 1;
    int m_followerSlot = 1;
    std::mt19937 m_rng;
};

}  // namespace ridgeline
