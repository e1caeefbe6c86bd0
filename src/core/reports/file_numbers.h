#pragma once
// The files of the tagged lobes numbered in order of first appearance (1, 2, ...), as the analysis
// and details reports refer to them.

#include <string>
#include <string_view>
#include <vector>

#include "reports/report_inputs.h"

namespace ridgeline {

class FileNumbers {
public:
    // Numbers the files of `rows` (1-based lobe positions) in their order.
    FileNumbers(const ReportInputs& in, const std::vector<int>& rows);
    int Count() const { return static_cast<int>(m_files.size()); }
    const std::string& File(int number) const { return m_files[static_cast<std::size_t>(number - 1)]; }
    // The number of a lobe's file; 0 when it is not among the numbered files.
    int NumberOf(const CamLobe& lobe) const;
    // With several files, `lead`, "#", the lobe's file number and a blank ("  #2 "); else "".
    std::string Prefix(const CamLobe& lobe, std::string_view lead) const;

private:
    std::vector<std::string> m_files;
};

}  // namespace ridgeline
