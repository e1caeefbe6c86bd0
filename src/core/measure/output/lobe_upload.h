#pragma once
// "&Upload Highlighted Lobe as the Standard Lobe": the lift of one lobe sent to the USB interface
// box, once more when the box timed out, with the texts and beeps of the small upload window.

#include <string>
#include <string_view>

namespace ridgeline {

class CamLobe;
class Clock;
class MeasuringDevice;
class UserInterface;

inline constexpr std::string_view kMsgUploading = "Uploading.  Please Wait.";
inline constexpr std::string_view kMsgUploadCompleted = "Upload Completed";
inline constexpr std::string_view kMsgUploadFailed = "Upload Failed";

// Sends the lobe's C LIFT at whole cam degrees. Returns the window's final text: completed with one
// beep, failed with two beeps half a second apart.
std::string UploadHighlightedLobe(MeasuringDevice& device, const CamLobe& lobe, UserInterface& ui, Clock& clock);

}  // namespace ridgeline
