#include "util/error_trace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "util/user_interface.h"

namespace ridgeline {
namespace {

struct RecordingUi : UserInterface {
    std::string text, title;
    void Message(std::string_view t, std::string_view ti, MsgIcon) override {
        text = t;
        title = ti;
    }
    Answer Ask(std::string_view, std::string_view, MsgIcon, bool) override { return Answer::No; }
};

void ReadLobe() {
    ETracker t("CamLobe", "C2DataRead");
    throw RidgelineError(53, "File not found");
}
void LoadLobe() {
    ETracker t("FileMisc", "LoadLBFFile");
    ReadLobe();
}

TEST(UtilErrorTrace, ThreeLevelFailureGivesTheDocumentedText) {
    RecordingUi ui;
    ETracker t("frmMain", "mnuFileOpen_Click");
    try {
        LoadLobe();
    } catch (...) {
        EStackTrace::Global().Report(t.Module(), t.Proc(), ui);
    }
    EXPECT_EQ(ui.title, "Ridgeline");
    EXPECT_EQ(ui.text,
              "Error (53)    File not found\r\n\r\nERROR TRACE:"
              "\r\n   CamLobe/C2DataRead"
              "\r\n      FileMisc/LoadLBFFile"
              "\r\n         frmMain/mnuFileOpen_Click");
    // The trace is cleared by the report: a second failure starts a new trace.
    EXPECT_TRUE(EStackTrace::Global().TraceText().empty());
    try {
        ReadLobe();
    } catch (...) {
        EStackTrace::Global().Report("M", "P", ui);
    }
    EXPECT_EQ(ui.text, "Error (53)    File not found\r\n\r\nERROR TRACE:\r\n   CamLobe/C2DataRead\r\n      M/P");
}

TEST(UtilErrorTrace, NormalReturnLeavesNoTrace) {
    { ETracker t("A", "B"); }
    EXPECT_TRUE(EStackTrace::Global().TraceText().empty());
    // A failure handled and cleared silently leaves nothing behind either.
    try {
        ReadLobe();
    } catch (...) {
        EStackTrace::Global().Clear();
    }
    EXPECT_TRUE(EStackTrace::Global().TraceText().empty());
}

// A failure unwinding on the measuring device's thread while the user interface is half way
// through its own: each trace holds only its own thread's frames and reports its own error.
TEST(UtilErrorTrace, EachThreadKeepsItsOwnTrace) {
    std::atomic<bool> deviceThrew{false};
    std::string deviceTrace;
    try {
        ETracker gui("MainWindow", "mnuOpen");
        std::thread device([&] {
            try {
                ETracker frame("DeviceThread", "ReadSamples");
                throw RidgelineError(70, "Device not answering");
            } catch (...) {
                deviceThrew = true;
                deviceTrace = EStackTrace::Global().FormatReport("DeviceThread", "Run");
                EStackTrace::Global().Clear();
            }
        });
        device.join();
        ReadLobe();
    } catch (...) {
        RecordingUi ui;
        EStackTrace::Global().Report("M", "P", ui);
        EXPECT_EQ(ui.text,
                  "Error (53)    File not found\r\n\r\nERROR TRACE:\r\n   CamLobe/C2DataRead\r\n"
                  "      MainWindow/mnuOpen\r\n         M/P");
    }
    ASSERT_TRUE(deviceThrew);
    EXPECT_EQ(deviceTrace, "Error (70)    Device not answering\r\n\r\nERROR TRACE:\r\n   DeviceThread/ReadSamples\r\n"
                           "      DeviceThread/Run");
}

}  // namespace
}  // namespace ridgeline
