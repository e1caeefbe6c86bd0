/*
 * Samples the lobe's C LIFT at each whole cam degree from kGridMin to kGridMax and uploads that
 * grid to the device as the standard lobe. It then reports the outcome through beeps and the
 * returned window text.
 */
#include "measure/output/lobe_upload.h"

#include "lobe/cam_lobe.h"
#include "measure/device/clock.h"
#include "measure/device/measuring_device.h"
#include "util/user_interface.h"

namespace ridgeline {

std::string UploadHighlightedLobe(MeasuringDevice& device, const CamLobe& lobe, UserInterface& ui, Clock& clock) {
    CurveGrid lift;
    for (int d = kGridMin; d <= kGridMax; ++d) lift[d] = lobe.CamDataValue(kCLift, d);
    int result = device.UploadStandardLobe(lift);
    // A time-out closed the box; the next upload opens it again.
    if (result == kUploadTimedOut) result = device.UploadStandardLobe(lift);
    if (result == kUploadDone) {
        ui.Beep();
        return std::string(kMsgUploadCompleted);
    }
    // Any result other than kUploadDone ends here: two beeps half a second apart.
    ui.Beep();
    clock.Sleep(std::chrono::milliseconds(500));
    ui.Beep();
    return std::string(kMsgUploadFailed);
}

}  // namespace ridgeline
