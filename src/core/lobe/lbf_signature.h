#pragma once
// The signature a lobe data file begins with: "C2Data" (finished) or "C2data" (a measuring session
// still writes it) and chr(30), bytes 0..6 (lbf_header.h). The desktop's file-type rule
// (packaging/ridgeline-mime.xml) looks for the same bytes.

#include <cstdint>
#include <span>

namespace ridgeline {

bool LbfSignatureValid(std::span<const std::uint8_t> firstBytes);

}  // namespace ridgeline
