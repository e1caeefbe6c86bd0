/*
 * Sorts out files handed to the program from outside. ClassifyGivenFile decides each file's kind
 * from its first bytes or else its extension. OrderGivenFiles classifies a list and sorts it
 * stably by the declaration order of GivenFileKind. ConversionBatches groups the foreign files by
 * conversion mode and folder for the conversion dialog. OpenAllLobesOfFile stands apart: it lists
 * a lobe data file's lobes and opens them all through OpenChosenLobes.
 */
#include "program/given_files.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "lobe/lbf_signature.h"
#include "util/file_io.h"
#include "util/file_names.h"
#include "util/text.h"
#include "workspace/open_lobes_list.h"
#include "workspace/workspace.h"

namespace ridgeline {

namespace {

// Accepts "ANG", or "S" followed only by digits: "S1" and "S96" both pass, but ClassifyGivenFile
// tests S96 first, so S96 never reaches this. A lone "S" fails the size check.
bool IsTracerExtension(const std::string& ext) {
    if (ext == "ANG") return true;
    return ext.size() >= 2 && ext[0] == 'S' && std::all_of(ext.begin() + 1, ext.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) != 0;
           });
}

}  // namespace

GivenFile ClassifyGivenFile(const std::string& path) {
    GivenFile given;
    given.Path = path;
    if (!FileExists(path)) return given;
    // Only the first 7 bytes are tested for the signature; when the read fails, the extension
    // alone decides.
    const std::optional<std::vector<std::uint8_t>> start = ReadFileRange(path, 0, 7);
    const std::string name = SplitPathFromFileName(path).Name;
    const NameParts parts = SplitOffFileExt(name);
    // A name without a dot gets an empty extension whatever SplitOffFileExt returns for it, so a
    // file named just "LBF" is not taken as lobe data by name.
    const std::string ext = name.find('.') == std::string::npos ? std::string() : ToUpper(parts.Ext);
    // Both helpers write into `given` and return a copy, so every result below keeps the Path set
    // above.
    auto kind = [&given](GivenFileKind k) {
        given.Kind = k;
        return given;
    };
    auto foreign = [&given](ConversionMode mode, std::string listed) {
        given.Kind = GivenFileKind::Foreign;
        given.Mode = mode;
        given.ListedName = std::move(listed);
        return given;
    };
    // The signature is tested before any extension, so a lobe data file is classified as lobe data
    // even when it is named .PRJ or .TXT.
    if ((start && LbfSignatureValid(*start)) || ext == "LBF") return kind(GivenFileKind::LobeData);
    if (ext == "PRJ") return kind(GivenFileKind::Project);
    if (ext == "CDF") return kind(GivenFileKind::Setup);
    if (ext == "S96") return foreign(ConversionMode::S96, name);
    if (HasNumberedExtension(name, 'P')) return foreign(ConversionMode::Contour, name);
    if (HasNumberedExtension(name, 'C')) return foreign(ConversionMode::DrDr, name);
    // A Tracer set is listed, and converted, by its base name.
    if (IsTracerExtension(ext)) return foreign(ConversionMode::Tracer, parts.Base);
    if (ext == "TXT") return foreign(ConversionMode::Quillon, name);
    // An existing file with no known signature or extension keeps Kind Unknown.
    return given;
}

std::vector<GivenFile> OrderGivenFiles(const std::vector<std::string>& paths) {
    std::vector<GivenFile> files;
    for (const std::string& path : paths) files.push_back(ClassifyGivenFile(path));
    // stable_sort keeps the given order within one kind; a.LBF, p.PRJ, b.LBF becomes p.PRJ, a.LBF,
    // b.LBF.
    std::stable_sort(files.begin(), files.end(),
                     [](const GivenFile& a, const GivenFile& b) { return a.Kind < b.Kind; });
    return files;
}

std::vector<ConversionBatch> ConversionBatches(const std::vector<GivenFile>& files) {
    std::vector<ConversionBatch> batches;
    for (const GivenFile& f : files) {
        if (f.Kind != GivenFileKind::Foreign) continue;
        const std::string folder = SplitPathFromFileName(f.Path).Folder;
        // Batches are found by linear search on mode and folder, so the same mode in two folders
        // makes two batches.
        auto batch = std::find_if(batches.begin(), batches.end(), [&](const ConversionBatch& b) {
            return b.Mode == f.Mode && b.Folder == folder;
        });
        if (batch == batches.end())
            batch = batches.insert(batches.end(), ConversionBatch{f.Mode, folder, {}});
        // A listed name already in the batch is not added again, so several files listed under one
        // base name add it once.
        if (std::find(batch->Names.begin(), batch->Names.end(), f.ListedName) == batch->Names.end())
            batch->Names.push_back(f.ListedName);
    }
    return batches;
}

int OpenAllLobesOfFile(Workspace& ws, const std::string& path) {
    std::vector<OpenLobesRow> rows;
    if (!AppendLobesOfFile(rows, path, ws)) return -1;
    // `all` holds 0, 1, ..., rows.size()-1, choosing every listed row.
    std::vector<int> all(rows.size());
    std::iota(all.begin(), all.end(), 0);
    return OpenChosenLobes(ws, rows, all);
}

}  // namespace ridgeline
