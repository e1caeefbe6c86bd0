#pragma once
// The lift of one revolution on a regular angle grid: entries 1..N hold the lift (inches) at
// consecutive rotary indexes, lowest index first whatever the direction of rotation. Entries
// -2..0 and N+1..N+3 are room for circular padding.

#include <cstddef>
#include <span>
#include <vector>

namespace ridgeline {

class FixedLift {
public:
    FixedLift() = default;
    explicit FixedLift(int n) : m_n(n), m_values(static_cast<std::size_t>(n + 6), 0.0f) {}

    int N() const { return m_n; }
    float& operator[](int entry) { return m_values[Slot(entry)]; }
    float operator[](int entry) const { return m_values[Slot(entry)]; }
    // Entries 1..N.
    std::span<float> Entries() { return {m_values.data() + Slot(1), static_cast<std::size_t>(m_n)}; }
    std::span<const float> Entries() const { return {m_values.data() + Slot(1), static_cast<std::size_t>(m_n)}; }

private:
    // Entry -2 is the first element.
    static std::size_t Slot(int entry) { return static_cast<std::size_t>(entry + 2); }

    int m_n = 0;
    std::vector<float> m_values;
};

}  // namespace ridgeline
