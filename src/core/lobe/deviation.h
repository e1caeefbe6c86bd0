#pragma once
// Two relations between open lobes: the deviation of each lobe from the reference lobe, and mates
// (the intake and exhaust lobe of one cylinder). Positions are 1-based, as users see them: the
// reference index and `Mate` name lobes of the collection by position, 0 meaning none.

#include <span>
#include <string>
#include <vector>

#include "lobe/curve_grid.h"

namespace ridgeline {

class CamLobe;
class LiftSpline;
class UserInterface;

// DEVIATION of `lobe` from `reference`: the reference's cam lift (spline-interpolated) is slid along
// the angle axis to the position where the largest difference over the lobe's event is smallest;
// the curve is the remaining difference, and DeviationAngleError the slide in cam degrees. Without
// a reference the curve is cleared and nothing else changes.
void DeviCalc(CamLobe& lobe, const CamLobe* reference);
// The same with the reference's spline prepared beforehand (for many lobes against one reference).
void DeviCalc(CamLobe& lobe, const CamLobe& reference, const LiftSpline& referenceSpline);
// How the slide search judges a trial slide over the lobe's event. The deviation curve takes the
// largest difference (the fit that keeps the worst point smallest); inspection against a master takes
// the sum of squared differences, so that one local defect cannot pull the phase of the whole lobe.
enum class SlideFit { LargestDifference, SumOfSquares };

// The slide the step-halving search finds, in cam degrees: grid index k of the lobe meets the
// reference at k + slide. It starts from the two centerlines' difference.
double DeviationSlide(const CamLobe& lobe, const CamLobe& reference, const LiftSpline& referenceSpline,
                      SlideFit fit);

// The same search for a lift of the caller's own on the lobe's grid (for example one measured from
// its base circle), judged over grid indexes from..to (to may pass 180), starting at slide `start`.
double DeviationSlide(const CurveGrid& lift, int from, int to, double start, const LiftSpline& referenceSpline,
                      SlideFit fit);

// DeviCalc of lobe `lobeIndex` against lobe `referenceIndex` (0 or beyond the list: no reference).
void DeviCalc(std::span<CamLobe> lobes, int referenceIndex, int lobeIndex);

// Passing the reference index, or -2, as `lobeIndex` recalculates every lobe in order; any other
// index recalculates that lobe alone (nothing when it names no lobe).
inline constexpr int kAllLobes = -2;
void RecalcDeviations(std::span<CamLobe> lobes, int referenceIndex, int lobeIndex);

// The reference index kept valid after the open lobes changed: 0 with no lobes, 1 when it was 0 or
// beyond the list (all deviations are then recalculated), else unchanged.
int CheckReferenceIndex(std::span<CamLobe> lobes, int referenceIndex);

// Pairs mates automatically among lobes `first`..`last` (1-based), or, with `all`, among every
// open lobe of the same file as lobe `first`: first an intake and exhaust lobe of exactly opposite
// numbers, then of the same cylinder across valve letters, both within one shaft; then, for a
// twin-cam head, lobes left over of exactly opposite numbers on different shafts. Always within
// one file.
void SetMates(std::span<CamLobe> lobes, int first, int last, bool all);

// The Mate Lobes dialog's letters: one letter per mated pair in list order ("A".."Z", "a".."z",
// then the characters that follow), empty for a lobe without a mate.
std::vector<std::string> MateLetters(std::span<const CamLobe> lobes);

inline constexpr const char* kMateLetterWarning = "DO NOT USE MATING LETTER MORE THAN TWICE";

// Applies the letters of the Mate Lobes dialog (one per lobe, empty or blank for none). A letter in
// more than two rows (compared exactly) refuses the whole pairing: the interface beeps and the
// warning text is returned, and no mate changes. Otherwise every mate is cleared and each row with a
// letter is mated with the next row with the same letter; an empty text is returned.
std::string ApplyMateLetters(std::span<CamLobe> lobes, const std::vector<std::string>& letters,
                             UserInterface* ui);

}  // namespace ridgeline
