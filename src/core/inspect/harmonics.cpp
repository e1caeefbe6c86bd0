#include "inspect/harmonics.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>

#ifdef RIDGELINE_HAVE_KISSFFT
#include <kiss_fftr.h>
#endif

namespace ridgeline {
namespace {

constexpr int kPoints = 360;
constexpr double kPi = 3.14159265358979323846;

// Bins 0..kHarmonicOrders of the forward transform, sum of x[j] exp(-i 2 pi n j / 360).
std::array<std::complex<double>, kHarmonicOrders + 1> Transform(std::span<const double, 360> x) {
    std::array<std::complex<double>, kHarmonicOrders + 1> bins{};
#ifdef RIDGELINE_HAVE_KISSFFT
    // One plan per thread: the plan carries the library's scratch buffer.
    thread_local const std::unique_ptr<std::remove_pointer_t<kiss_fftr_cfg>, decltype(&kiss_fftr_free)> plan(
        kiss_fftr_alloc(kPoints, 0, nullptr, nullptr), &kiss_fftr_free);
    // The library works in float; the lift errors are floats to begin with. Taking out the mean
    // first keeps the large order-0 term from costing the small orders their precision.
    double mean = 0;
    for (double v : x) mean += v;
    mean /= kPoints;
    std::array<kiss_fft_scalar, kPoints> in{};
    for (int j = 0; j < kPoints; ++j)
        in[static_cast<std::size_t>(j)] = static_cast<kiss_fft_scalar>(x[static_cast<std::size_t>(j)] - mean);
    std::array<kiss_fft_cpx, kPoints / 2 + 1> out{};
    kiss_fftr(plan.get(), in.data(), out.data());
    for (int n = 1; n <= kHarmonicOrders; ++n)
        bins[static_cast<std::size_t>(n)] = {out[static_cast<std::size_t>(n)].r,
                                             out[static_cast<std::size_t>(n)].i};
    bins[0] = mean * kPoints;
#else
    // A plain transform over 360 points: 90 orders cost 32400 multiplications, well within budget.
    for (int n = 0; n <= kHarmonicOrders; ++n) {
        std::complex<double> sum = 0;
        for (int j = 0; j < kPoints; ++j)
            sum += x[static_cast<std::size_t>(j)] * std::polar(1.0, -2 * kPi * n * j / kPoints);
        bins[static_cast<std::size_t>(n)] = sum;
    }
#endif
    return bins;
}

double WrapPhase(double deg) {
    double r = std::remainder(deg, 360.0);
    return r == -180 ? 180 : r;
}

}  // namespace

std::vector<Harmonic> HarmonicsOf(std::span<const double, 360> values) {
    const auto bins = Transform(values);
    std::vector<Harmonic> out;
    out.reserve(kHarmonicOrders);
    for (int n = 1; n <= kHarmonicOrders; ++n) {
        const std::complex<double> b = bins[static_cast<std::size_t>(n)];
        Harmonic h;
        h.Order = n;
        h.Amplitude = 2 * std::abs(b) / kPoints;
        // Point j lies at angle j - 180, so a wave cos(n angle + phase) shows in bin n with the
        // argument phase - 180 n.
        h.Phase = h.Amplitude > 0 ? WrapPhase(std::arg(b) * 180 / kPi + 180.0 * n) : 0;
        out.push_back(h);
    }
    return out;
}

std::vector<Harmonic> HarmonicsOf(const CurveGrid& curve) {
    std::array<double, kPoints> x{};
    for (int j = 0; j < kPoints; ++j) x[static_cast<std::size_t>(j)] = curve[kGridMin + j];
    return HarmonicsOf(std::span<const double, 360>(x));
}

std::vector<Harmonic> DominantOrders(const std::vector<Harmonic>& spectrum, std::size_t count) {
    std::vector<Harmonic> out = spectrum;
    std::stable_sort(out.begin(), out.end(),
                     [](const Harmonic& a, const Harmonic& b) { return a.Amplitude > b.Amplitude; });
    if (out.size() > count) out.resize(count);
    return out;
}

}  // namespace ridgeline
