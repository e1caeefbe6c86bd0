#include "measure/processing/run_scan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ridgeline {
namespace {

// Gaps from this size on are large; a gap total from this on means numerous gaps.
constexpr int kLargeGap = 50;
constexpr int kNumerousGapTotal = 100;
// Index steps summed to tell the direction of rotation.
constexpr int kDirectionSteps = 150;

struct WalkRules {
    int Direction = 1;        // +1 forward, -1 reverse
    int LowWrap = 0;          // a gap below this has CountsPerRev added
    int HighWrap = 0;         // a gap above this has CountsPerRev subtracted (USB box only)
    bool GoesOn = false;      // the counter card keeps walking over large and numerous gaps
};

// Walks the samples, filling entries 1..N in the direction of rotation; returns the entries filled,
// or -1 when a problem ended the walk.
int Walk(const ScanInput& in, const WalkRules& rules, ScanResult& out) {
    const int n = in.N;
    const std::size_t count = std::min(in.AngleIdx.size(), in.Lift.size());
    if (count == 0 || n <= 0) return 0;
    auto entryOf = [&](int filled) { return rules.Direction > 0 ? filled + 1 : n - filled; };
    out.Lift[entryOf(0)] = static_cast<float>(in.Lift[0]);
    int filled = 1;
    int b = in.AngleIdx[0];
    double previous = in.Lift[0];
    int gapTotal = 0;
    for (std::size_t j = 1; j < count && filled < n; ++j) {
        int l = (in.AngleIdx[j] - b) * rules.Direction - 1;
        if (l < rules.LowWrap) l += in.CountsPerRev;
        if (rules.HighWrap != 0 && l > rules.HighWrap) l -= in.CountsPerRev;
        if (std::abs(l) >= kLargeGap) {
            out.BadData |= kBadLargeGap;
            if (!rules.GoesOn) return -1;
        }
        if (l < 0) {
            ++gapTotal;
            continue;
        }
        if (l > 0) {
            gapTotal += l;
            if (gapTotal >= kNumerousGapTotal) {
                out.BadData |= kBadNumerousGaps;
                if (!rules.GoesOn) return -1;
            }
        }
        const double current = in.Lift[j];
        for (int m = 1; m <= l + 1 && filled < n; ++m) {
            out.Lift[entryOf(filled)] = static_cast<float>(previous + m * (current - previous) / (l + 1));
            ++filled;
        }
        previous = current;
        b = ((in.AngleIdx[j] % in.CountsPerRev) + in.CountsPerRev) % in.CountsPerRev;
    }
    return filled;
}

// Refers entries 1..N to the base circle.
void ZeroToBaseCircle(const ScanInput& in, ScanResult& out) {
    auto entries = out.Lift.Entries();
    const auto [lo, hi] = std::minmax_element(entries.begin(), entries.end());
    out.BaseLift = in.ReverseLinear ? *hi : *lo;
    const auto base = static_cast<float>(out.BaseLift);
    for (float& v : entries) v = in.ReverseLinear ? base - v : v - base;
}

bool RunsBackwards(const ScanInput& in) {
    long sum = 0;
    const std::size_t steps = std::min<std::size_t>(kDirectionSteps, in.AngleIdx.size() > 0 ? in.AngleIdx.size() - 1 : 0);
    for (std::size_t i = 0; i < steps; ++i) {
        int d = in.AngleIdx[i + 1] - in.AngleIdx[i];
        if (d > in.CountsPerRev - 100) d -= in.CountsPerRev;
        if (d < 100 - in.CountsPerRev) d += in.CountsPerRev;
        sum += d;
    }
    return sum < 0;
}

// Insufficient data means the samples ran out; a walk ended by a gap is reported as that gap only.
ScanResult Finish(const ScanInput& in, ScanResult out, int filled) {
    if (filled < 0) return out;
    if (filled < in.N)
        out.BadData |= kBadInsufficientData;
    else
        ZeroToBaseCircle(in, out);
    return out;
}

}  // namespace

ScanResult ScanForMissing(const ScanInput& in) {
    ScanResult out;
    out.Lift = FixedLift(in.N);
    if (in.AngleIdx.empty()) return Finish(in, std::move(out), 0);
    out.Reverse = RunsBackwards(in);
    const int n = in.N;
    const int first = in.AngleIdx[0];
    if (!out.Reverse) {
        out.ZeroIdx = ((n - first + 1) % n + n) % n;
        if (in.RotaryOnCrank) out.AltZeroIdx = out.ZeroIdx + n / 2;
    } else {
        out.ZeroIdx = ((n - first) % n + n) % n;
        if (in.RotaryOnCrank) out.AltZeroIdx = out.ZeroIdx - n / 2;
    }
    // A step back of more than half a revolution is the index wrapping past 0, with or without a
    // gap on the way; a threshold just short of a whole revolution took a gap across index 0 for
    // a step back and passed over the rest of the run.
    WalkRules rules{out.Reverse ? -1 : 1, -in.CountsPerRev / 2, 0, in.CounterCard};
    const int filled = Walk(in, rules, out);
    return Finish(in, std::move(out), filled);
}

ScanResult ScanForMissingG(const ScanInput& in) {
    ScanResult out;
    out.Lift = FixedLift(in.N);
    if (in.AngleIdx.empty()) return Finish(in, std::move(out), 0);
    const int n = in.N;
    out.ZeroIdx = ((n - in.AngleIdx[0] + 1) % n + n) % n;
    WalkRules rules{1, 200 - in.CountsPerRev, in.CountsPerRev - 200, false};
    const int filled = Walk(in, rules, out);
    return Finish(in, std::move(out), filled);
}

std::string BadDataReason(int badData) {
    const bool large = (badData & kBadLargeGap) != 0;
    const bool numerous = (badData & kBadNumerousGaps) != 0;
    if (large && numerous) return "Large Gap and Numerous Gaps in Data";
    if (large) return "Large Gap in Data";
    if (numerous) return "Numerous Gaps in Data";
    return {};
}

}  // namespace ridgeline
