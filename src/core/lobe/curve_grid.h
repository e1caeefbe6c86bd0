#pragma once
// One curve of a lobe: a 32-bit float per whole cam degree from -180 to 180 (361 entries).
// Index 180 is the same angle as -180 and always carries the same value, so a curve has 360
// independent points; walks around a curve wrap from 179 to -180.

#include <array>
#include <cstddef>

namespace ridgeline {

inline constexpr int kGridMin = -180;
inline constexpr int kGridMax = 180;
inline constexpr int kGridSize = 361;

// Brings a whole-degree index into -180..180 by adding or subtracting 360.
constexpr int WrapGridIndex(int deg) {
    deg %= 360;
    if (deg > 180) deg -= 360;
    if (deg < -180) deg += 360;
    return deg;
}

class CurveGrid {
public:
    // `deg` must lie in -180..180.
    float& operator[](int deg) { return m_v[static_cast<std::size_t>(deg - kGridMin)]; }
    float operator[](int deg) const { return m_v[static_cast<std::size_t>(deg - kGridMin)]; }
    // Any whole degree, wrapped onto the grid.
    float At(int deg) const { return (*this)[WrapGridIndex(deg)]; }

    void Fill(float v) { m_v.fill(v); }
    // Copies entry -180 into entry 180 after the 360 independent points were set.
    void CloseLoop() { (*this)[kGridMax] = (*this)[kGridMin]; }

    float* data() { return m_v.data(); }
    const float* data() const { return m_v.data(); }
    static constexpr std::size_t size() { return kGridSize; }
    bool operator==(const CurveGrid&) const = default;

private:
    std::array<float, kGridSize> m_v{};
};

}  // namespace ridgeline
