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

namespace ridgeline {
namespace {

constexpr double kArcFloor = 1e-7;
constexpr int kArcMostOrders = 24;
// An order whose wave over the arc is mostly one the model already holds (less than this share of it
// new) would make the fit ill-conditioned; it is left out.
constexpr double kArcLeastNewShare = 0.3;
// An order that lowers the squared misfit by less than this share of the base circle's own (about
// its level) is noise, and the fit stops: an order of a twentieth of the largest one's amplitude
// still counts, the slight leakage of a wave cut off part way round does not.
constexpr double kArcLeastGain = 2e-3;

// cos and sin of order n at point j (angle j - 180), orders 0..90.
struct WaveTable {
    std::array<std::array<double, kPoints>, kHarmonicOrders + 1> Cos{}, Sin{};
    WaveTable() {
        for (int n = 0; n <= kHarmonicOrders; ++n)
            for (int j = 0; j < kPoints; ++j) {
                const double a = 2 * kPi * n * (j - 180) / kPoints;
                Cos[static_cast<std::size_t>(n)][static_cast<std::size_t>(j)] = std::cos(a);
                Sin[static_cast<std::size_t>(n)][static_cast<std::size_t>(j)] = std::sin(a);
            }
    }
};

const WaveTable& Waves() {
    static const WaveTable table;
    return table;
}

using Column = std::vector<double>;  // one value per seen point

double Dot(const Column& a, const Column& b) {
    double s = 0;
    for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
    return s;
}

// The least-squares fit of one order alone, a cos + b sin, to `r`.
struct OrderFit {
    double A = 0, B = 0, Explained = 0;
};
OrderFit FitOrder(const Column& c, const Column& s, const Column& r) {
    const double cc = Dot(c, c), ss = Dot(s, s), cs = Dot(c, s), cr = Dot(c, r), sr = Dot(s, r);
    const double det = cc * ss - cs * cs;
    if (!(det > 1e-9 * cc * ss)) return {};
    OrderFit f;
    f.A = (ss * cr - cs * sr) / det;
    f.B = (cc * sr - cs * cr) / det;
    f.Explained = f.A * cr + f.B * sr;
    return f;
}

Harmonic HarmonicOf(int order, double a, double b) {
    Harmonic h;
    h.Order = order;
    h.Amplitude = std::hypot(a, b);
    // a cos + b sin = A cos(n angle + phase) with A cos(phase) = a, A sin(phase) = -b.
    h.Phase = h.Amplitude > 0 ? WrapPhase(std::atan2(-b, a) * 180 / kPi) : 0;
    return h;
}

// Columns kept orthonormal (modified Gram-Schmidt, twice for safety) with the triangle R that takes
// the orthonormal coefficients back to the columns' own.
class Model {
  public:
    // The new orthonormal column, or nothing when the column adds too little to what the model
    // already holds (its fit would then be ill-conditioned).
    bool Add(const Column& column, double leastNewShare) {
        Column v = column;
        std::vector<double> rCol(m_q.size() + 1, 0.0);
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t i = 0; i < m_q.size(); ++i) {
                const double d = Dot(m_q[i], v);
                rCol[i] += d;
                for (std::size_t p = 0; p < v.size(); ++p) v[p] -= d * m_q[i][p];
            }
        const double norm = std::sqrt(Dot(v, v));
        if (!(norm > leastNewShare * std::sqrt(Dot(column, column)))) return false;
        for (double& x : v) x /= norm;
        rCol.back() = norm;
        m_q.push_back(std::move(v));
        m_r.push_back(std::move(rCol));
        return true;
    }
    void RemoveLast() {
        m_q.pop_back();
        m_r.pop_back();
    }
    std::size_t Size() const { return m_q.size(); }
    // `c` less its part along orthonormal column `i`.
    void TakeOut(Column& c, std::size_t i) const {
        const double d = Dot(m_q[i], c);
        for (std::size_t p = 0; p < c.size(); ++p) c[p] -= d * m_q[i][p];
    }
    // Coefficients of the columns as added.
    std::vector<double> Solve(const Column& y) const {
        const std::size_t m = m_q.size();
        std::vector<double> x(m);
        for (std::size_t i = 0; i < m; ++i) x[i] = Dot(m_q[i], y);
        for (std::size_t i = m; i-- > 0;) {
            for (std::size_t j = i + 1; j < m; ++j) x[i] -= m_r[j][i] * x[j];
            x[i] /= m_r[i][i];
        }
        return x;
    }

  private:
    std::vector<Column> m_q;
    std::vector<std::vector<double>> m_r;  // m_r[j][i]: column j's coefficient on q_i
};

}  // namespace

std::vector<Harmonic> HarmonicsOfArc(std::span<const double, 360> values, const std::array<bool, 360>& seen) {
    std::vector<std::size_t> at;
    for (std::size_t j = 0; j < kPoints; ++j)
        if (seen[j]) at.push_back(j);
    std::vector<Harmonic> out;
    out.reserve(kHarmonicOrders);
    const int points = static_cast<int>(at.size());
    if (points < 3) {
        for (int n = 1; n <= kHarmonicOrders; ++n) out.push_back(HarmonicOf(n, 0, 0));
        return out;
    }
    const WaveTable& w = Waves();
    auto column = [&](const std::array<double, kPoints>& wave) {
        Column c(at.size());
        for (std::size_t i = 0; i < at.size(); ++i) c[i] = wave[at[i]];
        return c;
    };
    Column y(at.size());
    for (std::size_t i = 0; i < at.size(); ++i) y[i] = values[at[i]];
    const auto [low, high] = std::minmax_element(y.begin(), y.end());
    const double span = *high - *low;

    std::vector<bool> refused(kHarmonicOrders + 1, false);
    std::vector<int> chosen;
    Model model;
    Column residual;
    std::vector<double> x;
    // Over a part of the turn a low order and the level can nearly stand in for each other, and
    // their fitted amplitudes then grow far past anything measured while cancelling each other out.
    // No ripple of the base circle is larger than the base circle's own spread: an order whose fit
    // says otherwise is refused and the fit made again without it.
    for (int attempt = 0; attempt <= kHarmonicOrders; ++attempt) {
        std::vector<Column> cosOf(kHarmonicOrders + 1), sinOf(kHarmonicOrders + 1);
        for (int n = 1; n <= kHarmonicOrders; ++n) {
            cosOf[static_cast<std::size_t>(n)] = column(w.Cos[static_cast<std::size_t>(n)]);
            sinOf[static_cast<std::size_t>(n)] = column(w.Sin[static_cast<std::size_t>(n)]);
        }
        std::vector<bool> tried = refused;
        chosen.clear();
        model = Model();
        residual = y;
        // Every order's columns are kept free of what the model holds (orthogonal least squares):
        // an order is then judged by what it adds to the model, not by its likeness to an order
        // already in.
        // Takes the model's columns from `first` on out of every order's columns and the residual.
        auto takeOut = [&](std::size_t first) {
            for (std::size_t i = first; i < model.Size(); ++i) {
                for (int n = 1; n <= kHarmonicOrders; ++n) {
                    model.TakeOut(cosOf[static_cast<std::size_t>(n)], i);
                    model.TakeOut(sinOf[static_cast<std::size_t>(n)], i);
                }
                model.TakeOut(residual, i);
            }
        };
        model.Add(Column(at.size(), 1.0), 0);  // the base circle's own level
        takeOut(0);
        const double spread = Dot(residual, residual);
        const int most = std::min(kArcMostOrders, (points - 1) / 6);
        while (static_cast<int>(chosen.size()) < most) {
            int best = 0;
            OrderFit bestFit;
            for (int n = 1; n <= kHarmonicOrders; ++n) {
                if (tried[static_cast<std::size_t>(n)]) continue;
                const OrderFit f =
                    FitOrder(cosOf[static_cast<std::size_t>(n)], sinOf[static_cast<std::size_t>(n)], residual);
                if (f.Explained > bestFit.Explained) bestFit = f, best = n;
            }
            if (best == 0 || std::hypot(bestFit.A, bestFit.B) < kArcFloor ||
                bestFit.Explained < kArcLeastGain * spread)
                break;
            tried[static_cast<std::size_t>(best)] = true;
            // The order's own columns, as the model's first column saw them.
            const std::size_t before = model.Size();
            if (!model.Add(column(w.Cos[static_cast<std::size_t>(best)]), kArcLeastNewShare)) continue;
            if (!model.Add(column(w.Sin[static_cast<std::size_t>(best)]), kArcLeastNewShare)) {
                model.RemoveLast();
                continue;
            }
            takeOut(before);
            chosen.push_back(best);
        }
        x = model.Solve(y);
        bool overgrown = false;
        for (std::size_t k = 0; k < chosen.size(); ++k)
            if (std::hypot(x[1 + 2 * k], x[2 + 2 * k]) > span) {
                refused[static_cast<std::size_t>(chosen[k])] = true;
                overgrown = true;
            }
        if (!overgrown) break;
    }

    for (int n = 1; n <= kHarmonicOrders; ++n) {
        const auto it = std::find(chosen.begin(), chosen.end(), n);
        if (it != chosen.end()) {
            const std::size_t c = 1 + 2 * static_cast<std::size_t>(it - chosen.begin());
            out.push_back(HarmonicOf(n, x[c], x[c + 1]));
        } else {
            // What is left, read as this order alone: bounded by what is left, however much of the
            // order's wave the fit already holds.
            const OrderFit f =
                FitOrder(column(w.Cos[static_cast<std::size_t>(n)]), column(w.Sin[static_cast<std::size_t>(n)]), residual);
            out.push_back(HarmonicOf(n, f.A, f.B));
        }
    }
    return out;
}

}  // namespace ridgeline
