#pragma once
// What every report builder reads: the open lobes in collection order (users see them 1-based),
// their tags, the reference lobe, the report settings, where refusals are told, the display unit
// and the time stamp of title lines. The workspace fills one of these when it asks for a report.

#include <vector>

#include "lobe/cam_lobe.h"
#include "reports/report.h"
#include "storage/project_settings.h"
#include "util/numbers.h"

namespace ridgeline {

class UserInterface;

struct ReportInputs {
    const std::vector<CamLobe>& lobes;
    const std::vector<bool>& tagged;  // parallel to `lobes`; a missing entry counts as untagged
    int reference;                    // 1-based position of the reference lobe, 0 none
    const ReportSettings& settings;
    UserInterface* ui = nullptr;      // refusal messages; none are shown without one
    bool metric = IsMetricDisplay();  // lengths in millimetres
    ReportStamp stamp = ReportStamp::Now();

    int LobeCount() const { return static_cast<int>(lobes.size()); }
    // Lobe at 1-based position `n`; n must lie in 1..LobeCount().
    const CamLobe& Lobe(int n) const { return lobes[static_cast<std::size_t>(n - 1)]; }
    bool IsLobe(int n) const { return n >= 1 && n <= LobeCount(); }
    bool IsTagged(int n) const { return IsLobe(n) && static_cast<std::size_t>(n - 1) < tagged.size() && tagged[static_cast<std::size_t>(n - 1)]; }
    // 1-based positions of the tagged lobes in row order.
    std::vector<int> TaggedLobes() const {
        std::vector<int> rows;
        for (int n = 1; n <= LobeCount(); ++n) {
            if (IsTagged(n)) rows.push_back(n);
        }
        return rows;
    }
};

// How a report is to be delivered: the device, the printer page and the printout comment.
struct ReportTarget {
    OutDevice device = OutDevice::Screen;
    PageGeometry page{};
    std::string comment;  // printer only
};

}  // namespace ridgeline
