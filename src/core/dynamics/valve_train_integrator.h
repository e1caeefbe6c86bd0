#pragma once
// Time integration of the lumped valve train driven by a lobe.
//
// Method: the trapezoidal rule (Newmark's average acceleration, beta 1/4, gamma 1/2). It is
// unconditionally stable for the stiff link, seat and coils and adds no numerical damping, so the
// damping the user gives is the only one. Within a step the equations are linear once it is known
// which contacts (cam and seat) are closed at the end of the step; the step is solved for a guess,
// the contacts are judged at its end, and it is solved again until the guess holds. A step at whose
// end a contact has changed is halved, and its halves again, down to kMaxHalvings levels, so that
// the step that carries an impact or a separation is short.
// Step size: a whole number of steps per cam degree (at least kMinStepsPerDegree) such that the
// highest natural frequency of the model with every contact closed turns by at most kOmegaStep
// radians in a step; samples fall on whole cam degrees.
//
// Units: metres, seconds, newtons inside; cam angles in degrees.

#include <array>
#include <span>
#include <vector>

#include "dynamics/valve_drive.h"
#include "dynamics/valve_train_model.h"

namespace ridgeline {

inline constexpr int kMaxHalvings = 8;
inline constexpr int kMinStepsPerDegree = 2;
inline constexpr double kOmegaStep = 0.2;

// The state after a committed step, as the results need it.
struct StepState {
    double CamDeg;
    double Commanded;       // m, commanded valve lift (negative inside the lash)
    double CommandedAccel;  // m per cam degree squared: only its sign is of use
    double Lift;            // m, valve
    double Velocity;        // m/s
    double Acceleration;    // m/s^2
    double CamForce;        // N at the valve, 0 when the follower is off the cam
    std::span<const double> Joints;  // m, the joints between coils (empty without spring mass)
};

class StepObserver {
public:
    virtual ~StepObserver() = default;
    virtual void OnStep(const StepState& state) = 0;
};

class ValveTrainIntegrator {
public:
    ValveTrainIntegrator(const ValveTrainModel& model, const ValveDrive& drive);

    // Engine speed in crank rpm; prepares the step levels.
    void SetSpeed(double rpm);
    int StepsPerDegree() const { return m_stepsPerDegree; }

    // Puts the valve train at rest where the cam stands at `camDeg`.
    void SetEquilibrium(double camDeg);
    // Direct access to the state (m, m/s); call Refresh after writing it.
    std::span<double> Positions() { return m_q; }
    std::span<double> Velocities() { return m_w; }
    void Refresh();

    // Integrates over one cam degree; `observer`, when given, sees every committed step.
    void AdvanceDegree(StepObserver* observer);

    StepState State() const;
    double CamDeg() const { return m_camDeg; }

private:
    struct Level {
        double Dt = 0, DegPerStep = 0;
        std::vector<double> Pivot, Factor;  // of the bottom-up elimination of the base matrix
    };
    struct Contacts {
        bool Cam = false, Seat = false;
        bool operator==(const Contacts&) const = default;
    };
    struct Cam {
        double S, V, A;  // m, m/s, m per degree^2
    };

    Cam CamAt(double camDeg) const;
    Contacts JudgeContacts(double x, double v, const Cam& cam) const;
    // Forces on every degree of freedom for a state; returns the cam force.
    double Forces(std::span<const double> q, std::span<const double> w, const Cam& cam, Contacts contacts,
                  std::span<double> out) const;
    void Step(int level, StepObserver* observer);
    void Notify(StepObserver* observer) const;

    ValveTrainModel m_model;
    const ValveDrive& m_drive;
    int m_n = 1;
    std::vector<double> m_mass;
    std::vector<double> m_q, m_w, m_f;           // state and the forces at it
    std::vector<double> m_q1, m_w1, m_f1, m_b;  // trial step
    std::array<Level, kMaxHalvings + 1> m_levels{};
    int m_stepsPerDegree = kMinStepsPerDegree;
    double m_degPerSecond = 1;
    double m_camDeg = 0;
    double m_camForce = 0;
    Contacts m_contacts;
};

}  // namespace ridgeline
