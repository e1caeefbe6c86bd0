#pragma once
// Lobes and a small project for the report tests, built by our own code, and the comparison of a
// report text with its expected file under tests/data/reports.
//
// To regenerate the expected files after a deliberate change of a report, run the tests with
// RIDGELINE_REGENERATE=1 in the environment; review every rewritten file by eye (column
// alignment, labels, page breaks) before committing it.

#include <string>
#include <vector>

#include "lobe/cam_lobe.h"
#include "reports/report_inputs.h"
#include "reports/report_defaults.h"
#include "support/scripted_ui.h"

namespace ridgeline::report_test {

struct SampleLobe {
    std::string file;
    int lobeNumber = 1;
    float camCenterLine = 108;  // crank degrees
    float peak = 0.330f;        // raw lift at the nose, inches
    float openHalf = 77;        // cam degrees from the nose to the base circle, opening side
    float closeHalf = 77;       // the same on the closing side
    float lash = 0.012f;
    float rocker = 1.5f;
    float runout = 0.0004f;
    int linearLoc = 0;
    int mate = 0;
    double followerRadius = kDefaultFollowerRadius;
    std::string notes;
};

// A lobe with a smooth raw lift (cos^2 flanks around raw angle 0), derived by DataCalc.
CamLobe MakeLobe(const SampleLobe& spec);

// The sample project: two files; SBC350 holds I1/E1 and I2/E2 as mates, SBC400 an asymmetric I1 on
// a roller follower and a valve-measured E1; every lobe tagged, the first the reference.
struct SampleProject {
    std::vector<CamLobe> lobes;
    std::vector<bool> tagged;
    int reference = 1;
    ReportSettings settings = DefaultReportSettings();
    ReportInputs Inputs(bool metric = false) const;
};
SampleProject MakeSampleProject();

// Keeps the messages a builder shows.
using RecordingUi = testing::ScriptedUi;

// The fixed time stamp of test reports.
inline const ReportStamp kTestStamp{"10:11:12", "03/04/2024"};

// Compares `text` with tests/data/reports/<name> (the whole text, length included) and prints a
// line diff on failure. With RIDGELINE_REGENERATE=1 the file is rewritten instead.
void ExpectGolden(const std::string& name, const std::string& text);

// The lines of a report text (split at "\n").
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace ridgeline::report_test
