#pragma once
// The data root's folders of the later windows (inspection, statistics, end views) and of raw data
// output, beside those of DataFolders; the first start makes them with the others.

#include <array>
#include <string>
#include <string_view>

#include "util/data_folders.h"

namespace ridgeline {

inline constexpr std::string_view kTolerancesFolder = "Tolerances/";      // tolerance bands (.TOL)
inline constexpr std::string_view kCertificatesFolder = "Certificates/";  // inspection certificates
inline constexpr std::string_view kStatisticsFolder = "Statistics/";      // batch statistics exports
inline constexpr std::string_view kEndViewsFolder = "End Views/";         // end view pictures
inline constexpr std::string_view kRawFolder = "Raw/";                    // raw data output of measuring runs

inline constexpr std::array<std::string_view, 5> kDataSubfolders{kTolerancesFolder, kCertificatesFolder, kStatisticsFolder,
                                                                 kEndViewsFolder, kRawFolder};

// `name` (one of the above) under the data root; ends in "/".
inline std::string DataSubfolder(const DataFolders& folders, std::string_view name) { return folders.Root + std::string(name); }

}  // namespace ridgeline
