#pragma once
// AQDEF export: result sets as a DFQ file in the key/value form, one line per field:
//
//   K0100 <characteristics>           K1001 <part number: the setup name>   K1002 <description>
//   per characteristic i (a lobe and a figure, "I1 max lift"):
//     K2001/i <number>  K2002/i <name>  K2101/i <nominal>  K2110/i <lower>  K2111/i <upper>  K2142/i <unit>
//   per result set and characteristic, the value and its context:
//     K0001/i <value>  K0004/i DD.MM.YYYY/HH:MM:SS (UTC)  K0006/i <batch>  K0008/i <operator>
//     K0010/i <station>  K0012/i <gauge>  K0014/i <part id>
//
// Latin-1, lines ended by CR LF, numbers with a decimal point whatever the locale. Texts lose their
// control characters (a line break in an operator's name would end the field), characters outside
// Latin-1 become "?", and each is cut to its field's length, so the file always parses.

#include <string>
#include <string_view>
#include <vector>

#include "results/result_set.h"

namespace ridgeline {

struct DfqField {
    std::string_view Key;
    std::size_t MaxLength;  // characters; 0 for numbers
};
// The text fields written and their lengths.
inline constexpr DfqField kDfqPartNumber{"K1001", 30};
inline constexpr DfqField kDfqPartDescription{"K1002", 80};
inline constexpr DfqField kDfqCharNumber{"K2001", 20};
inline constexpr DfqField kDfqCharName{"K2002", 80};
inline constexpr DfqField kDfqUnit{"K2142", 20};
inline constexpr DfqField kDfqBatch{"K0006", 14};
inline constexpr DfqField kDfqOperator{"K0008", 40};
inline constexpr DfqField kDfqStation{"K0010", 40};
inline constexpr DfqField kDfqGauge{"K0012", 40};
inline constexpr DfqField kDfqPartId{"K0014", 40};

// UTF-8 (or stray bytes) to a Latin-1 field: control characters dropped, others outside Latin-1
// as "?", blanks trimmed, cut to `maxLength` characters.
std::string DfqText(std::string_view utf8, std::size_t maxLength);
// "2026-12-13T19:45:12Z" -> "13.12.2026/19:45:12"; empty when the text is not such a time.
std::string DfqTime(std::string_view iso);

struct DfqOptions {
    std::string Description = "camshaft";
};

// The file's bytes. All sets must share one setup (the part number); otherwise `error` says which
// and the result is empty.
std::string WriteDfq(const std::vector<ResultSet>& sets, const DfqOptions& options, std::string& error);

}  // namespace ridgeline
