#pragma once
// ProcessTestData: a finished measuring run of one slot becomes a keyway angle, a journal runout
// profile or a stored lobe (written to the session's lobe data file, loaded into the workspace and
// its file's centerlines revised). Bad data, and a write or reload that fails, are reported here
// (the slot then stays as it was); the caller only learns whether the slot was stored.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lobe/analysis_settings.h"
#include "measure/device/encoder_scale.h"
#include "measure/device/measuring_device.h"
#include "setup/measurement_setup.h"
#include "measure/output/raw_data_writer.h"
#include "measure/processing/journal_runout.h"
#include "lobe/curve_grid.h"
#include "lobe/lbf_header.h"
#include "setup/valve_train_adj.h"

namespace ridgeline {

class UserInterface;
class Workspace;

// Program-wide settings that measuring reads.
struct MeasureSettings {
    AnalysisSettings Analysis;  // current centerline method, custom values, runout method, smoothing
    bool RestrictedMode = false;  // runout method 0, quick report after every lobe
    bool UseLinearOffset = false;
    double LinearOffset = 0;  // inches from the camshaft centre to the linear zero
    RawOutputSettings Raw{.Enabled = false};
    bool Metric = false;
};

// A measured lobe whose write failed (a full disc, a folder gone, a file another program holds):
// everything needed to write it again without measuring again.
struct UnsavedLobe {
    int Shaft = 0;
    int Slot = 0;
    ContentsEntry Entry;
    CurveGrid LiftTable;
    std::int16_t CenterlineMethod = 0;
    float OLFShift = 0;
    std::int32_t PlotColor = 0;
};

// What the session keeps between runs that processing reads and changes.
struct SessionData {
    MeasurementSetup Setup;                    // the session's copy; journals numbered, Measured flags
    std::array<ValveTrainAdj, 2> ValveTrains{};
    JournalRunout Journals;
    std::string LobeFile;
    bool HasData = false;      // something was stored this session
    bool FileStarted = false;  // the lobe data file was (re)created this session
    std::optional<UnsavedLobe> Unsaved;  // the last lobe whose write failed, until it is saved
};

// One run's samples, each reduced to a rotary index and a lift in inches.
struct RunRecord {
    std::vector<std::int32_t> AngleIdx;
    std::vector<double> Lift;
    FrontEnd Front = FrontEnd::CounterCard;
    EncoderScale Scale;
    int N = 3600;  // samples per camshaft revolution
};

struct ProcessOutcome {
    bool Good = false;        // the slot was stored
    std::string Vanishing;    // "Poor Test Data: ..." (counter card), shown for 2 s
    bool StartWarning = false;
    int WriteFlag = 0;        // the lobe data file's error flag of the write
    int LoadFlag = 0;         // and of loading the stored lobe
    bool Kept = false;        // the write failed and the lobe is kept in SessionData::Unsaved
};

inline constexpr std::string_view kMsgInsufficientData = "Bad Test Data: Insufficient Data";
inline constexpr std::string_view kMsgBadTestData = "Bad Test Data: ";
inline constexpr std::string_view kMsgPoorTestData = "Poor Test Data: ";
// Followed by a carriage return, the lobe data file, another and the reason.
inline constexpr std::string_view kMsgFileWriteFailed = "An error occurred while writing to file";
inline constexpr std::string_view kMsgFileReadFailed = "An error occurred while reading file";
// Added to the write failure of a measured lobe.
inline constexpr std::string_view kMsgRunKept =
    "The measured lobe is kept: Save Measured Lobe Again (File menu) writes it to this file or another one.";

// Samples per camshaft revolution N and overlap V for the resolution factor and encoder place.
int SamplesPerRevolution(double f, bool rotaryOnCrank);
int SampleOverlap(double f, bool rotaryOnCrank);

// The contents-table lobe number of a slot: journal 1000 + number, F lobe 2000 + cylinder, intake
// cylinder + 100 x letter, exhaust its negative.
int SlotLobeNumber(const LobeSlot& slot);

ProcessOutcome ProcessTestData(SessionData& session, const RunRecord& run, int shaft, int slot, bool remeasure,
                               const MeasureSettings& settings, Workspace& workspace, UserInterface& ui);

// Writes the kept lobe of a failed write to `file` (the session's file, or another one, which then
// becomes the session's file), loads it and marks its slot measured, as the run would have. On
// failure the lobe stays kept and the failure is reported. False when nothing was kept or the
// write failed again.
bool SaveUnsavedLobe(SessionData& session, const std::string& file, Workspace& workspace, UserInterface& ui);

// Brings the centerlines of the loaded lobes of `lobeFile` in line with its contents table (keyway
// and stand references applied), and pairs the file's loaded lobes as opening them does. `final`
// ends the measuring session of the file.
void ReviseCLsAfterMeasure(Workspace& workspace, const std::string& lobeFile, bool final);

}  // namespace ridgeline
