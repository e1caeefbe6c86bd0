#pragma once
// The counter card of the simulated stand. Axis 0 counts the follower in 10-micrometre signal
// periods, axis 1 the rotary encoder in 0.1-degree periods; both carry the interpolated fraction.
// A reset makes the present position read 0; parameter 4 = 1 on an axis reverses its count.
// Faults can be switched on to show the front end's messages.

#include <array>

#include "measure/device/counter_card.h"
#include "measure/sim/simulated_stand.h"

namespace ridgeline {

class SimulatedCounterCard : public CounterCard {
public:
    explicit SimulatedCounterCard(SimulatedStand& stand) : m_stand(stand) {}

    bool Find(std::array<std::int32_t, 8>& addresses) override;
    bool Init(int axis) override;
    bool WritePar(int axis, int par, std::int32_t value) override;
    bool Reset(int axis) override;
    bool Read48(int axis, int latch, double& value) override;

    // Faults.
    bool Present = true;
    bool FailInit = false;
    bool FailReset = false;
    bool FailReads = false;

    int InitCount() const { return m_initCount; }
    bool AxisReversed(int axis) const { return m_reversed[static_cast<std::size_t>(axis & 1)]; }

private:
    double RawOf(int axis);

    SimulatedStand& m_stand;
    std::array<double, 2> m_reference{};
    std::array<bool, 2> m_reversed{};
    int m_initCount = 0;
};

}  // namespace ridgeline
