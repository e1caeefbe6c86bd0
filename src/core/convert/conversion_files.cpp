/*
 * Lists the files that each conversion mode accepts in a folder and hands the chosen ones to that
 * mode's converter. Contour and Doctor Doctor share one wildcard listing filtered by
 * HasNumberedExtension; the other modes list through their own pattern or set lookup.
 * ConvertChosenFiles joins the folder with each name and totals the counts the converters report.
 */
#include "convert/conversion_files.h"

#include <cctype>

#include "convert/contour_import.h"
#include "convert/drdr_s96_import.h"
#include "convert/quillon_import.h"
#include "convert/tracer_import.h"
#include "util/file_names.h"

namespace ridgeline {

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool HasNumberedExtension(const std::string& name, char letter) {
    // The last "." decides, so "A.B.P3" tests "P3".
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = name.substr(dot + 1);
    // The extension must be the letter plus one or two digits: "P7" and "P07" pass, while "P123"
    // and "P" do not.
    if (ext.size() < 2 || ext.size() > 3) return false;
    if (std::toupper(static_cast<unsigned char>(ext[0])) != std::toupper(static_cast<unsigned char>(letter))) return false;
    if (!IsDigit(ext[1]) || (ext.size() == 3 && !IsDigit(ext[2]))) return false;
    // Only digits remain, so stoi cannot throw here; the range refuses "P0" and "P13".
    const int number = std::stoi(ext.substr(1));
    return number >= 1 && number <= 12;
}

std::vector<std::string> ConversionFileNames(ConversionMode mode, const std::string& folder) {
    switch (mode) {
        case ConversionMode::Tracer: return TracerSetNames(folder);
        case ConversionMode::S96: return dirLister(JoinPath(folder, "*.S96"), true);
        case ConversionMode::Quillon: return dirLister(JoinPath(folder, "*.txt"), true);
        case ConversionMode::Contour:
        case ConversionMode::DrDr: break;
    }
    // Contour files carry the letter P, Doctor Doctor files the letter C.
    const char letter = mode == ConversionMode::Contour ? 'P' : 'C';
    std::vector<std::string> names;
    // The wildcard also matches names such as "X.PDF"; the filter keeps only numbered extensions.
    for (std::string& name : dirLister(JoinPath(folder, std::string("*.") + letter + "*"), true)) {
        if (HasNumberedExtension(name, letter)) names.push_back(std::move(name));
    }
    return names;
}

int ConvertChosenFiles(ConversionMode mode, const std::string& folder, const std::vector<std::string>& names,
                       ConversionChoices& choices, ConversionContext& ctx) {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(JoinPath(folder, name));
    int converted = 0;
    switch (mode) {
        case ConversionMode::Contour:
            // Each Contour file counts as one only when both its lobes were written.
            for (const std::string& path : paths) converted += ConvertContourFile(path, choices.OpenAfter, ctx) ? 1 : 0;
            break;
        case ConversionMode::DrDr:
        case ConversionMode::S96: {
            LiftTextOptions options;
            options.OpenAfter = choices.OpenAfter;
            options.Metric = choices.Metric;
            // Swap applies only to Doctor Doctor; S96 shares the lift-text converter without it.
            options.Swap = mode == ConversionMode::DrDr && choices.Swap;
            converted = ConvertLiftTextFiles(paths, options, ctx);
            break;
        }
        case ConversionMode::Tracer: {
            TracerOptions options;
            options.OpenAfter = choices.OpenAfter;
            options.Reverse = choices.Reverse;
            for (const std::string& base : paths) {
                // The Tracer total adds up what each set reports.
                converted += ConvertTracerSet(base, options, choices.Setup, choices.ValveTrains, ctx);
            }
            break;
        }
        case ConversionMode::Quillon:
            converted = ConvertQuillonFiles(paths, choices.OpenAfter, choices.Setup, choices.ValveTrains, ctx);
            break;
    }
    return converted;
}

}  // namespace ridgeline
