#pragma once
// Readable failure output for project lobe entries.

#include <ostream>

#include "storage/project_file.h"

namespace ridgeline {

inline void PrintTo(const ProjectLobeEntry& e, std::ostream* os) {
    *os << "{" << e.File << " shaft " << e.Shaft << " lobe " << e.Lobe << " colour " << e.Color << " mate " << e.Mate
        << (e.Tagged ? " tagged" : "") << (e.Reference ? " ref" : "") << " rpm " << e.Rpm << "}";
}

}  // namespace ridgeline
