/*
 * Numbers files by their first appearance among the given lobe positions, keeping each path once.
 * NumberOf does a linear search and returns the 1-based position, or 0.
 */
#include "reports/file_numbers.h"

#include <algorithm>

namespace ridgeline {

FileNumbers::FileNumbers(const ReportInputs& in, const std::vector<int>& rows) {
    for (int row : rows) {
        const std::string& file = in.Lobe(row).PathFile;
        if (std::find(m_files.begin(), m_files.end(), file) == m_files.end()) m_files.push_back(file);
    }
}

int FileNumbers::NumberOf(const CamLobe& lobe) const {
    auto it = std::find(m_files.begin(), m_files.end(), lobe.PathFile);
    return it == m_files.end() ? 0 : static_cast<int>(it - m_files.begin()) + 1;
}

std::string FileNumbers::Prefix(const CamLobe& lobe, std::string_view lead) const {
    // With zero or one numbered file no prefix is printed.
    if (Count() <= 1) return "";
    return std::string(lead) + "#" + std::to_string(NumberOf(lobe)) + " ";
}

}  // namespace ridgeline
