#include "lobe/deviation.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "lobe/cam_lobe.h"
#include "lobe/grid_math.h"
#include "lobe/lobe_timing.h"
#include "lobe/spline_fit.h"
#include "util/user_interface.h"

namespace ridgeline {
namespace {

constexpr double kFirstStep = 10;        // cam degrees
constexpr double kSmallestStep = 0.00002;
constexpr int kMaxImprovements = 20;

bool NamesLobe(std::span<const CamLobe> lobes, int index) {
    return index >= 1 && static_cast<std::size_t>(index) <= lobes.size();
}

CamLobe& LobeAt(std::span<CamLobe> lobes, int index) { return lobes[static_cast<std::size_t>(index - 1)]; }

// The misfit between the lobe's cam lift and the reference slid by `slide`, over the lobe's event
// (a span that crosses -180/180 is walked across it).
double Misfit(const CurveGrid& lift, const LiftSpline& ref, int from, int to, double slide, SlideFit fit) {
    double largest = 0, squares = 0;
    for (int k = from; k <= to; ++k) {
        const double d = lift.At(k) - ref.At(k + slide);
        largest = std::max(largest, std::abs(d));
        squares += d * d;
    }
    return fit == SlideFit::LargestDifference ? largest : squares;
}

// The step-halving search for the slide of least largest difference: keep stepping while the fit
// improves, turn back with half the step when it gets worse, until the step is below 0.00002
// degree, the fit is exact, or 21 steps in a row have improved it. (Stopping at the third improvement
// in a row, before the step had been refined there, left the slide up to half the first step away
// from the best fit: 2.5 degrees off for a lobe 1.3 degrees from its reference.)
double FindSlide(const CurveGrid& lift, const LiftSpline& ref, int from, int to, double base, SlideFit fit) {
    double s = 0, h = kFirstStep, p = 0;
    bool movingDown = true;  // direction of the last step; the first turn makes it upwards
    int j = 0;
    do {
        const double e = Misfit(lift, ref, from, to, s + base, fit);
        if (e == 0 || h < kSmallestStep) break;
        if (e > p) {
            h /= 2;
            j = 0;
            movingDown = !movingDown;
        } else {
            ++j;
        }
        s += movingDown ? -h : h;
        p = e;
    } while (j <= kMaxImprovements);
    return s;
}

}  // namespace

double DeviationSlide(const CamLobe& lobe, const CamLobe& reference, const LiftSpline& referenceSpline,
                      SlideFit fit) {
    const double base = (static_cast<double>(reference.CamCenterLine) - lobe.CamCenterLine) / 2;
    const int from = RoundToGridIndex(OpenDeg(lobe));
    int to = RoundToGridIndex(CloseDeg(lobe));
    if (to < from) to += 360;
    return FindSlide(lobe.Curves[kCLift], referenceSpline, from, to, base, fit) + base;
}

double DeviationSlide(const CurveGrid& lift, int from, int to, double start, const LiftSpline& referenceSpline,
                      SlideFit fit) {
    if (to < from) to += 360;
    return FindSlide(lift, referenceSpline, from, to, start, fit) + start;
}

void DeviCalc(CamLobe& lobe, const CamLobe& reference, const LiftSpline& referenceSpline) {
    const double slide = DeviationSlide(lobe, reference, referenceSpline, SlideFit::LargestDifference);

    CurveGrid& dev = lobe.Curves[kDeviation];
    int worst = kGridMin;
    for (int k = kGridMin; k <= kGridMax; ++k) {
        dev[k] = static_cast<float>(lobe.Curves[kCLift][k] - referenceSpline.At(k + slide));
        if (std::abs(dev[k]) > std::abs(dev[worst])) worst = k;
    }
    lobe.DeviationSubscriptOfMaxLiftError = static_cast<std::int16_t>(worst);
    lobe.DeviationAngleError = static_cast<float>(-slide);
}

void DeviCalc(CamLobe& lobe, const CamLobe* reference) {
    if (reference == nullptr) {
        lobe.Curves[kDeviation].Fill(0);
        return;
    }
    DeviCalc(lobe, *reference, LiftSpline(*reference));
}

void DeviCalc(std::span<CamLobe> lobes, int referenceIndex, int lobeIndex) {
    if (!NamesLobe(lobes, lobeIndex)) return;
    DeviCalc(LobeAt(lobes, lobeIndex), NamesLobe(lobes, referenceIndex) ? &LobeAt(lobes, referenceIndex) : nullptr);
}

void RecalcDeviations(std::span<CamLobe> lobes, int referenceIndex, int lobeIndex) {
    if (lobeIndex != referenceIndex && lobeIndex != kAllLobes) {
        DeviCalc(lobes, referenceIndex, lobeIndex);
        return;
    }
    if (!NamesLobe(lobes, referenceIndex)) {
        for (CamLobe& lobe : lobes) DeviCalc(lobe, nullptr);
        return;
    }
    // The reference changes too (its own deviation becomes 0), so its spline is taken from a copy.
    const CamLobe reference = LobeAt(lobes, referenceIndex);
    const LiftSpline spline(reference);
    for (CamLobe& lobe : lobes) DeviCalc(lobe, reference, spline);
}

int CheckReferenceIndex(std::span<CamLobe> lobes, int referenceIndex) {
    if (lobes.empty()) return 0;
    if (NamesLobe(lobes, referenceIndex)) return referenceIndex;
    RecalcDeviations(lobes, 1, kAllLobes);
    return 1;
}

void SetMates(std::span<CamLobe> lobes, int first, int last, bool all) {
    const int count = static_cast<int>(lobes.size());
    if (all) {
        if (!NamesLobe(lobes, first)) return;
        last = count;
    }
    const std::string path = all ? LobeAt(lobes, first).PathFile : std::string();
    const int from = all ? 1 : std::max(first, 1);
    const int to = std::min(last, count);
    auto takesPart = [&](int i) { return !all || LobeAt(lobes, i).PathFile == path; };

    // Clearing a mate clears its partner's link back too, so mates stay symmetric.
    for (int i = from; i <= to; ++i) {
        if (!takesPart(i)) continue;
        CamLobe& lobe = LobeAt(lobes, i);
        if (NamesLobe(lobes, lobe.Mate) && LobeAt(lobes, lobe.Mate).Mate == i) LobeAt(lobes, lobe.Mate).Mate = 0;
        lobe.Mate = 0;
    }
    auto pass = [&](auto matches, bool sameShaft) {
        for (int j = from; j <= to; ++j) {
            CamLobe& a = LobeAt(lobes, j);
            if (!takesPart(j) || a.Mate != 0) continue;
            for (int i = j + 1; i <= to; ++i) {
                CamLobe& b = LobeAt(lobes, i);
                if (b.Mate != 0 || b.PathFile != a.PathFile || (sameShaft && b.ShaftNumber != a.ShaftNumber)) continue;
                if (!matches(a.LobeNumber, b.LobeNumber)) continue;
                a.Mate = static_cast<std::int16_t>(i);
                b.Mate = static_cast<std::int16_t>(j);
                break;
            }
        }
    };
    const auto opposite = [](int a, int b) { return b == -a; };
    pass(opposite, true);
    // Same cylinder across valve letters; the remainder takes the sign of the dividend, so an
    // intake lobe only meets an exhaust lobe.
    pass([](int a, int b) { return b % 100 == (-a) % 100; }, true);
    // A twin-cam head carries its intakes and exhausts on separate shafts of the file: what is left
    // pairs across shafts, by exactly opposite numbers only (the same cylinder and letter).
    pass(opposite, false);
}

std::vector<std::string> MateLetters(std::span<const CamLobe> lobes) {
    std::vector<std::string> letters(lobes.size());
    int next = 0;
    for (std::size_t i = 0; i < lobes.size(); ++i) {
        const int mate = lobes[i].Mate;
        if (!letters[i].empty() || !NamesLobe(lobes, mate)) continue;
        // "A".."Z", then "a".."z", then the characters after "z".
        const char letter = static_cast<char>(next < 26 ? 'A' + next : 'a' + (next - 26));
        ++next;
        letters[i] = std::string(1, letter);
        std::string& other = letters[static_cast<std::size_t>(mate - 1)];
        if (other.empty()) other = letters[i];
    }
    return letters;
}

std::string ApplyMateLetters(std::span<CamLobe> lobes, const std::vector<std::string>& letters,
                             UserInterface* ui) {
    auto hasLetter = [](const std::string& s) { return s.find_first_not_of(' ') != std::string::npos; };
    std::map<std::string, int> uses;
    for (const std::string& s : letters)
        if (hasLetter(s) && ++uses[s] > 2) {
            if (ui != nullptr) ui->Beep();
            return kMateLetterWarning;
        }
    for (CamLobe& lobe : lobes) lobe.Mate = 0;
    std::vector<std::string> open(letters);
    open.resize(lobes.size());
    for (std::size_t j = 0; j < open.size(); ++j) {
        if (!hasLetter(open[j])) continue;
        for (std::size_t i = j + 1; i < open.size(); ++i) {
            if (open[i] != open[j]) continue;
            lobes[j].Mate = static_cast<std::int16_t>(i + 1);
            lobes[i].Mate = static_cast<std::int16_t>(j + 1);
            open[i].clear();
            break;
        }
        open[j].clear();
    }
    return {};
}

}  // namespace ridgeline
