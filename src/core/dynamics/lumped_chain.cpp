#include "dynamics/lumped_chain.h"

#include <algorithm>
#include <cmath>

namespace ridgeline {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Eigenvalues of M^-1 K equal those of the symmetric tridiagonal M^-1/2 K M^-1/2. Counting the
// eigenvalues below a trial value by the signs of the LDL^T pivots (Sturm sequence) and bisecting
// finds each one to full precision without iterating on vectors.
class Tridiagonal {
public:
    Tridiagonal(std::vector<double> diag, std::vector<double> off) : m_diag(std::move(diag)), m_off(std::move(off)) {}

    int CountBelow(double x) const {
        int count = 0;
        double pivot = 1;
        for (std::size_t i = 0; i < m_diag.size(); ++i) {
            const double coupling = i == 0 ? 0 : m_off[i - 1] * m_off[i - 1];
            pivot = m_diag[i] - x - (i == 0 ? 0 : coupling / pivot);
            if (pivot == 0) pivot = -1e-300;
            if (pivot < 0) ++count;
        }
        return count;
    }

    // Gershgorin bounds hold every eigenvalue.
    double Upper() const {
        double upper = 0;
        for (std::size_t i = 0; i < m_diag.size(); ++i) {
            const double left = i == 0 ? 0 : std::abs(m_off[i - 1]);
            const double right = i + 1 < m_diag.size() ? std::abs(m_off[i]) : 0;
            upper = std::max(upper, m_diag[i] + left + right);
        }
        return upper;
    }

    double Eigenvalue(int k) const {
        double lo = 0, hi = Upper();
        for (int iteration = 0; iteration < 200 && hi - lo > 1e-15 * hi; ++iteration) {
            const double mid = (lo + hi) / 2;
            (CountBelow(mid) > k ? hi : lo) = mid;
        }
        return (lo + hi) / 2;
    }

private:
    std::vector<double> m_diag, m_off;
};

}  // namespace

std::vector<double> ChainNaturalFrequencies(std::span<const double> masses, std::span<const double> springs) {
    const std::size_t n = masses.size();
    if (n == 0 || springs.size() != n + 1) return {};
    if (std::any_of(masses.begin(), masses.end(), [](double m) { return !(m > 0); })) return {};
    if (std::any_of(springs.begin(), springs.end(), [](double k) { return !(k >= 0); })) return {};
    std::vector<double> diag(n), off(n > 0 ? n - 1 : 0);
    for (std::size_t i = 0; i < n; ++i) {
        diag[i] = (springs[i] + springs[i + 1]) / masses[i];
        if (i + 1 < n) off[i] = -springs[i + 1] / std::sqrt(masses[i] * masses[i + 1]);
    }
    const Tridiagonal matrix(std::move(diag), std::move(off));
    std::vector<double> hz(n);
    for (std::size_t k = 0; k < n; ++k)
        hz[k] = std::sqrt(std::max(0.0, matrix.Eigenvalue(static_cast<int>(k)))) / (2 * kPi);
    return hz;
}

}  // namespace ridgeline
