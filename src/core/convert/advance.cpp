/*
 * Moves lobe centerlines by an advance amount in two places that must agree: ApplyAdvance rewrites
 * the selected contents entries of the lobe data file, and AdvanceOpenLobes moves the matching
 * open lobes and derives their curves again. AdvanceRetardCommand runs them in that order, so the
 * open lobes move only after the file was written, and a failed read or write leaves memory
 * unchanged. AdvanceSelectsEntry and AdvanceSelectsLobe make the same selection, one on stored
 * entries and one on open lobes. The text helpers turn the dialog's boxes into a signed amount of
 * at most 360 either way.
 */
#include "convert/advance.h"

#include <cmath>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "lobe/lbf_error.h"
#include "storage/lbf_image.h"
#include "storage/lobe_data_file.h"
#include "util/file_io.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "util/user_interface.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

// The cylinder is the absolute lobe number mod 100, so intake 3, exhaust -3 and F lobe 2003 all
// fall in cylinder 3.
bool SameCylinder(int lobeA, int lobeB) { return std::abs(lobeA) % 100 == std::abs(lobeB) % 100; }

// The in-memory rule, the file's rule (AdvanceSelectsEntry) on the open lobes of the chosen file.
bool AdvanceSelectsLobe(const CamLobe& lobe, const CamLobe& chosen, AdvanceExtent extent) {
    if (lobe.PathFile != chosen.PathFile) return false;
    // Journals are skipped for the wider extents, but a journal chosen itself still moves under
    // ThisLobe.
    if (extent != AdvanceExtent::ThisLobe && IsJournalLobeNumber(lobe.LobeNumber)) return false;
    switch (extent) {
        // Compared by address, so only the chosen open lobe matches, not another open lobe that
        // shares its shaft and number.
        case AdvanceExtent::ThisLobe: return &lobe == &chosen;
        case AdvanceExtent::ThisCylinder:
            return lobe.ShaftNumber == chosen.ShaftNumber && SameCylinder(lobe.LobeNumber, chosen.LobeNumber);
        case AdvanceExtent::ThisCamshaft: return lobe.ShaftNumber == chosen.ShaftNumber;
        case AdvanceExtent::EntireEngine: return true;
    }
    return false;
}

}  // namespace

float AdvancedCenterline(float centerline, float amount) {
    // Subtracting means a positive advance lowers the centerline: 110 advanced by 4 becomes 106.
    return static_cast<float>(WrapAngle360(static_cast<double>(centerline) - amount));
}

float AdvanceAmountFromText(std::string_view text, bool& clamped) {
    const float value = SafeSingle(text);
    // For example, "400" gives 360 with clamped set to true, while "-12.5" passes unchanged with
    // clamped false.
    const float limited = std::clamp(value, -kAdvanceLimit, kAdvanceLimit);
    clamped = limited != value;
    return limited;
}

std::string FormatAdvanceAmount(float amount) { return FixedText(amount, 1, 2); }

// Zero counts as Advance; -12.5 splits into Retard of size 12.5, and JoinAdvance gives -12.5 back.
AdvanceDirection SplitAdvance(float amount) { return {amount >= 0, std::fabs(amount)}; }

float JoinAdvance(const AdvanceDirection& direction) { return direction.Advance ? direction.Size : -direction.Size; }

AdvanceDirection AdvanceSizeFromText(std::string_view text, bool advance, bool& clamped) {
    const float amount = AdvanceAmountFromText(text, clamped);
    // A negative typed size flips the chosen direction: "-5" with Advance chosen gives Retard 5,
    // and "-400" is clamped to -360 first, giving the flipped direction with size 360.
    return {amount < 0 ? !advance : advance, std::fabs(amount)};
}

bool AdvanceSelectsEntry(const ContentsEntry& entry, int shaft, int lobeNumber, AdvanceExtent extent) {
    if (extent == AdvanceExtent::ThisLobe) return entry.ShaftNumber == shaft && entry.LobeNumber == lobeNumber;
    // Journals stay; F lobes (2000 and up) move like any other lobe, as they do in memory.
    if (IsJournalLobeNumber(entry.LobeNumber)) return false;
    switch (extent) {
        case AdvanceExtent::ThisCylinder:
            return entry.ShaftNumber == shaft && SameCylinder(entry.LobeNumber, lobeNumber);
        case AdvanceExtent::ThisCamshaft: return entry.ShaftNumber == shaft;
        // Reached only for EntireEngine, since ThisLobe returned above.
        default: return true;
    }
}

int ApplyAdvance(const std::string& path, int shaft, int lobeNumber, float amount, AdvanceExtent extent) {
    const auto bytes = ReadWholeFile(NativePath(path));
    if (!bytes) return kLbfFailed;
    LbfImage image;
    // A parse failure returns the parser's own flag rather than kLbfFailed.
    if (const int flag = LbfImage::Parse(*bytes, false, image); flag != kLbfOk) return flag;
    // Old 26-byte entries were read with CamCenterLine = 2 x MeasuredCL; serializing them in their
    // own version drops the moved value again.
    for (ContentsEntry& entry : image.Entries)
        if (AdvanceSelectsEntry(entry, shaft, lobeNumber, extent))
            entry.CamCenterLine = AdvancedCenterline(entry.CamCenterLine, amount);
    return WriteFileAtomically(NativePath(path), image.Serialize()) ? kLbfOk : kLbfFailed;
}

void AdvanceOpenLobes(Workspace& lobes, int row, float amount, AdvanceExtent extent) {
    // Taken before the loop, its file, shaft and number are what every open lobe is compared with,
    // itself included.
    const CamLobe& chosen = lobes.Lobe(row);
    for (CamLobe& lobe : lobes.Lobes()) {
        if (!AdvanceSelectsLobe(lobe, chosen, extent)) continue;
        lobe.SetCenterline(AdvancedCenterline(lobe.Centerline(), amount));
        DataCalc(lobe, lobes.Settings());
    }
    // Recomputed once, after all selected lobes have moved.
    lobes.RecalcDeviations();
}

bool AdvanceRetardCommand(Workspace& lobes, int row, AdvanceChoice& choice,
                          const std::function<bool(AdvanceChoice&)>& getAdvance, UserInterface& ui) {
    if (!lobes.IsValidRow(row)) return false;
    const CamLobe& lobe = lobes.Lobe(row);
    if (!C2FileIsChangeable(lobe.PathFile)) {
        ui.Message(kAdvanceNotFinished, "", MsgIcon::Information);
        return false;
    }
    // A cancelled dialog or a zero amount ends here, before the file is touched.
    if (!getAdvance(choice) || choice.Amount == 0) return false;
    if (ApplyAdvance(lobe.PathFile, lobe.ShaftNumber, lobe.LobeNumber, choice.Amount, choice.Extent) != kLbfOk) {
        ui.Message(kAdvanceFileError, "", MsgIcon::Warning);
        return false;
    }
    // Memory follows the file only after the file write succeeded.
    AdvanceOpenLobes(lobes, row, choice.Amount, choice.Extent);
    return true;
}

}  // namespace ridgeline
