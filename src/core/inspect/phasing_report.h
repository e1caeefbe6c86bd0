#pragma once
// Report kinds of the whole camshaft and the whole batch: lobe phasing, batch statistics and
// valve-train checks. Fixed-pitch text in the report object, so they show, print and save like the
// other reports.

#include <string>
#include <vector>

#include "inspect/batch_stats.h"
#include "inspect/phasing.h"
#include "inspect/valve_train_checks.h"
#include "reports/report.h"
#include "reports/report_inputs.h"

namespace ridgeline {

inline constexpr int kReportPhasing = 35;
inline constexpr int kReportBatchStats = 36;
inline constexpr int kReportValveTrainChecks = 37;
inline constexpr const char* kPhasingReportTitle = " RIDGELINE Lobe Phasing Report";
inline constexpr const char* kBatchStatsReportTitle = " RIDGELINE Batch Statistics Report";
inline constexpr const char* kValveTrainChecksReportTitle = " RIDGELINE Valve Train Check Report";

// Per shaft: the datum, a row per lobe (angle, nominal, error in cam degrees), the separations and
// the spread.
Report PhasingReport(const std::string& file, const std::vector<ShaftPhasing>& shafts,
                     const ReportSettings& settings, const ReportTarget& target,
                     ReportStamp stamp = ReportStamp::Now());

// The files used and left out, then per lobe position a row per parameter with a value.
Report BatchStatsReport(const BatchStats& stats, const ReportSettings& settings, const ReportTarget& target,
                        bool metric, ReportStamp stamp = ReportStamp::Now());

// One block per lobe: flat tappet, roller and spring.
struct CheckedLobe {
    const CamLobe* Lobe = nullptr;
    ValveTrainChecks Checks;
};
Report ValveTrainChecksReport(const std::vector<CheckedLobe>& lobes, const ValveTrainInputs& inputs,
                              const ReportSettings& settings, const ReportTarget& target, bool metric,
                              ReportStamp stamp = ReportStamp::Now());

}  // namespace ridgeline
