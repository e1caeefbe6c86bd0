#pragma once
// Files handed to the desktop program on its command line or dropped on its main window: what each
// one is, the order they open in, and the opening of every lobe of a lobe data file at once.

#include <string>
#include <vector>

#include "convert/conversion_files.h"

namespace ridgeline {

class Workspace;

// In the order the kinds open: a project replaces the open lobes, so it comes before the lobe data
// files given with it, which are then added to it; a setup comes before foreign lift files, whose
// conversion may use it.
enum class GivenFileKind { Project, Setup, LobeData, Foreign, Unknown };

struct GivenFile {
    std::string Path;
    GivenFileKind Kind = GivenFileKind::Unknown;
    ConversionMode Mode = ConversionMode::DrDr;  // Foreign: the conversion that reads it
    std::string ListedName;                      // Foreign: the name the conversion lists it by
};

// A file that begins with the lobe data file signature is one whatever its name; otherwise the
// extension decides, without regard to case: LBF, PRJ, CDF, and the extensions the conversions
// list (P1..P12 Contour, C1..C12 Doctor Doctor, S96, S and digits or ANG Tracer, TXT Quillon).
// A missing file, a folder or any other name is Unknown.
GivenFile ClassifyGivenFile(const std::string& path);

// Every path classified, ordered by kind; files of one kind keep the order they were given in.
std::vector<GivenFile> OrderGivenFiles(const std::vector<std::string>& paths);

// The foreign files of one conversion in one folder: they go to the conversion dialog together, so
// that a Quillon batch converts as one and a Tracer set given by several of its files converts once.
struct ConversionBatch {
    ConversionMode Mode = ConversionMode::DrDr;
    std::string Folder;              // with its trailing separator
    std::vector<std::string> Names;  // as the conversion lists them, each once, in the given order
};
// The batches of the foreign files among `files`, in the order each batch first appears.
std::vector<ConversionBatch> ConversionBatches(const std::vector<GivenFile>& files);

// Opens every lobe of a lobe data file that is not open yet, then mates the new lobes, highlights
// the last one and applies the reference rule (as the open-lobes dialog does). Returns how many
// opened, or -1 when the file cannot be read as a lobe data file.
int OpenAllLobesOfFile(Workspace& ws, const std::string& path);

}  // namespace ridgeline
