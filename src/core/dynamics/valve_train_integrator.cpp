/*
 * Steps the valve and a chain of coil masses through cam angle with an implicit trapezoidal
 * scheme, treating the cam and the seat as one-sided stiff springs whose contact states are
 * guessed and checked each step. SetSpeed factors the coil matrix from the bottom row up for every
 * halving level, so that the contacts, which touch only the valve row, leave one scalar solve per
 * guess. SetEquilibrium places the chain at static rest at a start angle; AdvanceDegree then moves
 * one cam degree, halving any step in which a contact changes and handing each accepted step to
 * the observer.
 */
#include "dynamics/valve_train_integrator.h"

#include <algorithm>
#include <cmath>

namespace ridgeline {
namespace {

constexpr double kMetresPerInch = 0.0254;
// Passes of the contact guess within a step; four contact states exist, so more cannot help.
constexpr int kContactPasses = 4;

// Solves the symmetric tridiagonal system (diag, off) x = b after eliminating from the last row
// up, so that the first row ends as one scalar equation to which `extraDiag` and `extraRhs` add.
void SolveFromBottom(std::span<const double> diag, std::span<const double> off, std::span<const double> b,
                     double extraDiag, double extraRhs, std::span<double> x) {
    const std::size_t n = diag.size();
    std::vector<double> pivot(diag.begin(), diag.end()), rhs(b.begin(), b.end());
    // Each row's off-diagonal term is folded into the row above, so row 0 ends as the only
    // equation left; with one row the loop does nothing.
    for (std::size_t i = n - 1; i > 0; --i) {
        const double g = off[i - 1] / pivot[i];
        pivot[i - 1] -= off[i - 1] * g;
        rhs[i - 1] -= g * rhs[i];
    }
    x[0] = (rhs[0] + extraRhs) / (pivot[0] + extraDiag);
    for (std::size_t i = 1; i < n; ++i) x[i] = (rhs[i] - off[i - 1] * x[i - 1]) / pivot[i];
}

}  // namespace

ValveTrainIntegrator::ValveTrainIntegrator(const ValveTrainModel& model, const ValveDrive& drive)
    : m_model(model), m_drive(drive), m_n(std::max(1, model.Coils)) {
    const std::size_t n = static_cast<std::size_t>(m_n);
    m_mass.assign(n, m_model.JointMass);
    m_mass[0] = m_model.Mass;
    for (auto* v : {&m_q, &m_w, &m_f, &m_q1, &m_w1, &m_f1, &m_b}) v->assign(n, 0.0);
    for (Level& level : m_levels) {
        level.Pivot.assign(n, 0.0);
        level.Factor.assign(n, 0.0);
    }
    // Factors the levels at a default speed so the integrator can step before any other SetSpeed
    // call.
    SetSpeed(1000);
}

void ValveTrainIntegrator::SetSpeed(double rpm) {
    m_degPerSecond = rpm / 2 * 360 / 60;
    const double degreeTime = 1 / m_degPerSecond;
    m_stepsPerDegree =
        std::max(kMinStepsPerDegree, static_cast<int>(std::ceil(degreeTime * m_model.HighestOmega() / kOmegaStep)));
    const double ks = m_model.CoilStiffness, cs = m_model.CoilDamping;
    for (int l = 0; l <= kMaxHalvings; ++l) {
        Level& level = m_levels[static_cast<std::size_t>(l)];
        // Level l splits a base step into 2^l: with 8 steps per degree, level 2 steps 1/32 degree.
        level.DegPerStep = 1.0 / m_stepsPerDegree / (1 << l);
        level.Dt = degreeTime * level.DegPerStep;
        const double dt = level.Dt;
        // Base matrix 4M/dt^2 + 2C/dt + K of the coils alone; the contacts add to row 0 per step.
        for (int i = m_n - 1; i >= 0; --i) {
            const std::size_t u = static_cast<std::size_t>(i);
            // The valve row touches coil 1 only; every other joint touches two coils, the last
            // joint's second one tied to the fixed head.
            const double coils = i == 0 ? 1 : 2;
            double diag = 4 * m_mass[u] / (dt * dt) + coils * (2 * cs / dt + ks);
            if (i < m_n - 1) {
                const double off = -(2 * cs / dt + ks);
                // Factor[u+1] later folds row u+1 of the right-hand side into row u in Step, and
                // Pivot keeps the reduced diagonal for back-substitution.
                const double g = off / level.Pivot[u + 1];
                level.Factor[u + 1] = g;
                diag -= off * g;
            }
            level.Pivot[u] = diag;
        }
    }
}

ValveTrainIntegrator::Cam ValveTrainIntegrator::CamAt(double camDeg) const {
    const ValveDrive::Sample s = m_drive.At(camDeg);
    // Velocity is scaled to metres per second for the damping terms; acceleration stays per cam
    // degree squared, and TurnWatch reads only its sign.
    return {s.Lift * kMetresPerInch, s.Velocity * kMetresPerInch * m_degPerSecond, s.Acceleration * kMetresPerInch};
}

ValveTrainIntegrator::Contacts ValveTrainIntegrator::JudgeContacts(double x, double v, const Cam& cam) const {
    const double gap = cam.S - x;
    // Each contact needs both the geometry and a pushing force that counts damping, so a link
    // still compressed can open when the cam recedes faster than the valve.
    return {gap > 0 && m_model.LinkStiffness * gap + m_model.LinkDamping * (cam.V - v) > 0,
            x < 0 && -m_model.SeatStiffness * x - m_model.SeatDamping * v > 0};
}

double ValveTrainIntegrator::Forces(std::span<const double> q, std::span<const double> w, const Cam& cam,
                                    Contacts contacts, std::span<double> out) const {
    const double ks = m_model.CoilStiffness, cs = m_model.CoilDamping;
    std::fill(out.begin(), out.end(), 0.0);
    // Coil j joins joint j - 1 to joint j; joint n is the head.
    for (int j = 1; j <= m_n; ++j) {
        const std::size_t a = static_cast<std::size_t>(j - 1), b = static_cast<std::size_t>(j);
        // Past the last joint is the head, held at 0 with no velocity.
        const double u = j < m_n ? q[b] : 0, v = j < m_n ? w[b] : 0;
        const double load = ks * (q[a] - u) + cs * (w[a] - v);
        out[a] -= load;
        if (j < m_n) out[b] += load;
    }
    out[0] -= m_model.Preload;
    double camForce = 0;
    // Only a closed cam contact yields a force, so the returned cam force is 0 whenever the cam is
    // off the valve.
    if (contacts.Cam) camForce = m_model.LinkStiffness * (cam.S - q[0]) + m_model.LinkDamping * (cam.V - w[0]);
    if (contacts.Seat) out[0] += -m_model.SeatStiffness * q[0] - m_model.SeatDamping * w[0];
    out[0] += camForce;
    return camForce;
}

void ValveTrainIntegrator::Refresh() {
    const Cam cam = CamAt(m_camDeg);
    m_contacts = JudgeContacts(m_q[0], m_w[0], cam);
    m_camForce = Forces(m_q, m_w, cam, m_contacts, m_f);
}

void ValveTrainIntegrator::SetEquilibrium(double camDeg) {
    m_camDeg = camDeg;
    const Cam cam = CamAt(camDeg);
    const std::size_t n = static_cast<std::size_t>(m_n);
    std::vector<double> diag(n, 2 * m_model.CoilStiffness), off(n > 1 ? n - 1 : 0, -m_model.CoilStiffness), b(n, 0.0);
    diag[0] = m_model.CoilStiffness;
    b[0] = -m_model.Preload;
    std::fill(m_w.begin(), m_w.end(), 0.0);
    // The first guess puts the cam on the valve where it commands lift and the valve on its seat;
    // up to four passes revise it until the static solution agrees.
    Contacts guess{cam.S > 0, true};
    for (int pass = 0; pass < kContactPasses; ++pass) {
        double extraDiag = 0, extraRhs = 0;
        if (guess.Cam) {
            extraDiag += m_model.LinkStiffness;
            extraRhs += m_model.LinkStiffness * cam.S;
        }
        if (guess.Seat) extraDiag += m_model.SeatStiffness;
        SolveFromBottom(diag, off, b, extraDiag, extraRhs, m_q);
        const Contacts judged = JudgeContacts(m_q[0], 0, cam);
        if (judged == guess) break;
        guess = judged;
    }
    // Fills forces and contacts from the static state, so the first step starts from a matching
    // acceleration.
    Refresh();
}

void ValveTrainIntegrator::AdvanceDegree(StepObserver* observer) {
    // Rounding to the nearest whole degree before adding one keeps the snap on whole degrees
    // despite drift.
    const double end = std::floor(m_camDeg + 0.5) + 1;
    for (int s = 0; s < m_stepsPerDegree; ++s) Step(0, observer);
    m_camDeg = end;  // the sum of the fractions drifts by rounding; samples sit on whole degrees
}

void ValveTrainIntegrator::Step(int level, StepObserver* observer) {
    const Level& lv = m_levels[static_cast<std::size_t>(level)];
    const double dt = lv.Dt;
    const double camDeg1 = m_camDeg + lv.DegPerStep;
    const Cam cam = CamAt(camDeg1);
    const double ks = m_model.CoilStiffness, cs = m_model.CoilDamping;

    // Right-hand side for the increment: 4M w/dt + F(start) + f(end) - K q + C w over the coils.
    for (int i = 0; i < m_n; ++i) {
        const std::size_t u = static_cast<std::size_t>(i);
        m_b[u] = 4 * m_mass[u] * m_w[u] / dt + m_f[u];
    }
    for (int j = 1; j <= m_n; ++j) {
        const std::size_t a = static_cast<std::size_t>(j - 1), b = static_cast<std::size_t>(j);
        const double u = j < m_n ? m_q[b] : 0, v = j < m_n ? m_w[b] : 0;
        const double load = ks * (m_q[a] - u) - cs * (m_w[a] - v);
        m_b[a] -= load;
        if (j < m_n) m_b[b] += load;
    }
    m_b[0] -= m_model.Preload;
    // Applies the stored bottom-up elimination to the right-hand side so row 0 matches the reduced
    // pivot.
    for (int i = m_n - 1; i > 0; --i) {
        const std::size_t u = static_cast<std::size_t>(i);
        m_b[u - 1] -= lv.Factor[u] * m_b[u];
    }

    // The row of the valve with the contacts guessed closed at the end.
    const double x0 = m_q[0], v0 = m_w[0];
    Contacts guess = m_contacts;
    double dx = 0;
    for (int pass = 0; pass < kContactPasses; ++pass) {
        double extraDiag = 0, extraRhs = 0;
        if (guess.Cam) {
            extraDiag += m_model.LinkStiffness + 2 * m_model.LinkDamping / dt;
            extraRhs += m_model.LinkStiffness * (cam.S - x0) + m_model.LinkDamping * (cam.V + v0);
        }
        if (guess.Seat) {
            extraDiag += m_model.SeatStiffness + 2 * m_model.SeatDamping / dt;
            extraRhs += -m_model.SeatStiffness * x0 + m_model.SeatDamping * v0;
        }
        dx = (m_b[0] + extraRhs) / (lv.Pivot[0] + extraDiag);
        // The trial end velocity follows the trapezoidal rule: 2 dx/dt minus the starting
        // velocity.
        const Contacts judged = JudgeContacts(x0 + dx, 2 * dx / dt - v0, cam);
        if (judged == guess) break;
        guess = judged;
    }
    // Judged again because the passes can run out with the guess still disagreeing.
    const Contacts ended = JudgeContacts(x0 + dx, 2 * dx / dt - v0, cam);
    // A contact that opens or closes within the step is resolved by two half steps, recursively,
    // until kMaxHalvings, where the change is accepted.
    if (!(ended == m_contacts) && level < kMaxHalvings) {
        Step(level + 1, observer);
        Step(level + 1, observer);
        return;
    }

    m_q1[0] = x0 + dx;
    m_w1[0] = 2 * dx / dt - v0;
    double previous = dx;
    for (int i = 1; i < m_n; ++i) {
        const std::size_t u = static_cast<std::size_t>(i);
        // The off-diagonal is -(2C/dt + K), so removing it times the increment of the row above
        // adds.
        const double d = (m_b[u] + (2 * cs / dt + ks) * previous) / lv.Pivot[u];
        m_q1[u] = m_q[u] + d;
        m_w1[u] = 2 * d / dt - m_w[u];
        previous = d;
    }
    // The end forces become the next step's start forces; swapping buffers avoids reallocating.
    m_camForce = Forces(m_q1, m_w1, cam, ended, m_f1);
    std::swap(m_q, m_q1);
    std::swap(m_w, m_w1);
    std::swap(m_f, m_f1);
    m_contacts = ended;
    m_camDeg = camDeg1;
    Notify(observer);
}

// Acceleration is the net valve force over its mass; Joints lists the coil joints after the valve
// and is empty with a single row.
StepState ValveTrainIntegrator::State() const {
    const Cam cam = CamAt(m_camDeg);
    return {m_camDeg,
            cam.S,
            cam.A,
            m_q[0],
            m_w[0],
            m_f[0] / m_mass[0],
            m_camForce,
            std::span<const double>(m_q).subspan(1)};
}

void ValveTrainIntegrator::Notify(StepObserver* observer) const {
    if (observer != nullptr) observer->OnStep(State());
}

}  // namespace ridgeline
