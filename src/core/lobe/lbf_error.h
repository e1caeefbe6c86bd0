#pragma once
// Error flags of the lobe data file operations. File operations never throw; they return one of
// these (0 = success).

namespace ridgeline {

inline constexpr int kLbfOk = 0;
inline constexpr int kLbfFailed = -1;        // read or write failure, or the lobe is not in the file
inline constexpr int kLbfEmptyDeleted = -2;  // the file was empty and has been deleted
inline constexpr int kLbfInvalid = -3;       // not a valid lobe data file
inline constexpr int kLbfInSession = -4;     // a measuring session is still writing the file
inline constexpr int kLbfCsvLobe = 95;       // the lobe came from a CSV file and has no lobe data file

}  // namespace ridgeline
