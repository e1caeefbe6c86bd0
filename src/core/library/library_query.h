#pragma once
// Searching the lobe library: filters by kind, figure ranges and text, sorted by any figure; and
// the lobes nearest in shape to a given one.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "library/library_lobe.h"

namespace ridgeline {

struct FigureRange {
    LibraryFigure Figure = LibraryFigure::Duration050;
    double Low = 0, High = 0;  // inclusive; a lobe without the figure never matches
};

// Sort keys besides the figures: the lobe's place and description.
enum class LibrarySortField { Figure, Id, File, Shaft, Lobe, Kind, Setup, Measured };

struct LibrarySort {
    LibrarySortField Field = LibrarySortField::Id;
    LibraryFigure Figure = LibraryFigure::Duration050;  // when Field is Figure
    bool Descending = false;
};
// "id", "file", "shaft", "lobe", "kind", "setup", "measured" or a figure key.
std::optional<LibrarySort> LibrarySortFromKey(std::string_view key);

struct LibraryQuery {
    std::optional<LobeKind> Kind;
    std::vector<FigureRange> Ranges;
    std::string Text;  // found, ignoring case, in the setup name or the file's path
    LibrarySort Sort;
};

// Indexes into `lobes` of those the query admits, in its order (lobes lacking the sort figure last,
// ties in library order).
std::vector<std::size_t> SearchLibrary(const std::vector<LibraryLobe>& lobes, const LibraryQuery& query);

struct SimilarOptions {
    std::size_t Top = 10;
    bool AnyKind = false;  // intake and exhaust lobes are never compared unless this is set
    // Weight of the figures beside the shape: the distance gains FigureWeight times the sum of the
    // relative differences of duration at 0.050 and of cam lift (valve lift for lobes without cam lift).
    double FigureWeight = 0;
};

struct SimilarLobe {
    std::size_t Index = 0;  // into the lobes searched
    double Distance = 0;
};

// The distance of a candidate from the target: the signature distance plus the weighted figures.
double LibraryDistance(const LibraryLobe& target, const LibraryLobe& candidate, const float* candidateSignature,
                       double figureWeight);

// The Top lobes nearest to `target` in order of distance (ties in library order). `signatures`
// holds kSignatureLength floats per lobe, in the order of `lobes`, so that the scan runs over one
// flat array.
std::vector<SimilarLobe> SimilarLobes(const LibraryLobe& target, const std::vector<LibraryLobe>& lobes,
                                      const std::vector<float>& signatures, const SimilarOptions& options);

}  // namespace ridgeline
