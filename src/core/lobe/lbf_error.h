#pragma once
// Error flags of the lobe data file operations. File operations never throw; they return one of
// these (0 = success).

#include <string_view>

namespace ridgeline {

inline constexpr int kLbfOk = 0;
inline constexpr int kLbfFailed = -1;        // read or write failure, or the lobe is not in the file
inline constexpr int kLbfEmptyDeleted = -2;  // the file was empty and has been deleted
inline constexpr int kLbfInvalid = -3;       // not a valid lobe data file
inline constexpr int kLbfInSession = -4;     // a measuring session is still writing the file
inline constexpr int kLbfCsvLobe = 95;       // the lobe came from a CSV file and has no lobe data file

// The reason a flag stands for, as messages and the command-line tool give it.
constexpr std::string_view LbfErrorText(int flag) {
    switch (flag) {
        case kLbfFailed: return "read or write failure, or lobe not found";
        case kLbfEmptyDeleted: return "the file was empty and has been deleted";
        case kLbfInvalid: return "not a valid lobe data file";
        case kLbfInSession: return "the file is still being written by a measuring session";
        case kLbfCsvLobe: return "the lobe came from a CSV file and has no lobe data file";
        default: return "lobe data file error";
    }
}

}  // namespace ridgeline
