/*
 * Filters and orders library lobes in memory, and ranks them by nearness in shape. SearchLibrary
 * passes each lobe through Admits, then stable-sorts the indexes of the survivors, with lobes
 * lacking the sort figure placed last. SimilarLobes scores each allowed candidate with
 * LibraryDistance over one flat signature array and keeps the nearest by partial sort. Both return
 * indexes into the caller's vector, so that vector must stay unchanged while the result is used.
 */
#include "library/library_query.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numeric>
#include <utility>

namespace ridgeline {
namespace {

// These are the sort keys that are not figures; LibrarySortFromKey tries them before the figure
// keys.
constexpr std::array<std::pair<LibrarySortField, std::string_view>, 7> kSortKeys = {{
    {LibrarySortField::Id, "id"},
    {LibrarySortField::File, "file"},
    {LibrarySortField::Shaft, "shaft"},
    {LibrarySortField::Lobe, "lobe"},
    {LibrarySortField::Kind, "kind"},
    {LibrarySortField::Setup, "setup"},
    {LibrarySortField::Measured, "measured"},
}};

std::string Lower(std::string_view s) {
    std::string out(s);
    // Lowers byte by byte; the cast to unsigned char keeps bytes above 127 from reaching
    // std::tolower as negative values.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// `lowerText` arrives already lowered, so the query text is lowered once per search instead of
// once per lobe.
bool Admits(const LibraryLobe& l, const LibraryQuery& q, const std::string& lowerText) {
    if (q.Kind && l.Kind != *q.Kind) return false;
    for (const FigureRange& r : q.Ranges) {
        const double v = l.Figure(r.Figure);
        if (!(v >= r.Low && v <= r.High)) return false;  // NaN fails both
    }
    // Empty text admits every lobe; otherwise a match in either the setup name or the path is
    // enough.
    if (!lowerText.empty() && Lower(l.SetupName).find(lowerText) == std::string::npos &&
        Lower(l.File).find(lowerText) == std::string::npos)
        return false;
    return true;
}

// -1, 0, 1 for a before, equal to, after b on the sort field (missing figures compare as equal
// here; the caller puts them last).
int Compare(const LibraryLobe& a, const LibraryLobe& b, const LibrarySort& sort) {
    // Uses only operator<, so the same lambda serves numbers, strings and the enum. Kind orders
    // Intake, Exhaust, Other by enum value, not by key text.
    const auto cmp = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (sort.Field) {
        case LibrarySortField::Figure: {
            const double x = a.Figure(sort.Figure), y = b.Figure(sort.Figure);
            // Returning 0 for NaN keeps the comparator a strict weak order; SearchLibrary has
            // already split missing lobes from present ones before this is reached.
            return std::isnan(x) || std::isnan(y) ? 0 : cmp(x, y);
        }
        case LibrarySortField::Id: return cmp(a.Id, b.Id);
        case LibrarySortField::File: return cmp(a.File, b.File);
        case LibrarySortField::Shaft: return cmp(a.Shaft, b.Shaft);
        case LibrarySortField::Lobe: return cmp(a.Lobe, b.Lobe);
        case LibrarySortField::Kind: return cmp(a.Kind, b.Kind);
        case LibrarySortField::Setup: return cmp(a.SetupName, b.SetupName);
        case LibrarySortField::Measured: return cmp(a.Measured, b.Measured);
    }
    return 0;
}

// The difference is relative to `a`, the target's figure. For example, a = 250 and b = 260 give
// 0.04. A zero or NaN target figure contributes nothing.
double RelativeDifference(double a, double b) {
    if (std::isnan(a) || std::isnan(b) || a == 0) return 0;
    return std::fabs(b - a) / std::fabs(a);
}

double LiftForWeight(const LibraryLobe& l) {
    const double cam = l.Figure(LibraryFigure::MaxCamLift);
    // A lobe measured on the valve has NaN cam lift, so its valve lift is weighed instead.
    return std::isnan(cam) ? l.Figure(LibraryFigure::MaxValveLift) : cam;
}

}  // namespace

std::optional<LibrarySort> LibrarySortFromKey(std::string_view key) {
    for (const auto& [field, name] : kSortKeys)
        if (name == key) return LibrarySort{field, {}, false};
    if (const auto figure = LibraryFigureFromKey(key)) return LibrarySort{LibrarySortField::Figure, *figure, false};
    return std::nullopt;
}

std::vector<std::size_t> SearchLibrary(const std::vector<LibraryLobe>& lobes, const LibraryQuery& query) {
    const std::string lowerText = Lower(query.Text);
    std::vector<std::size_t> hits;
    for (std::size_t i = 0; i < lobes.size(); ++i)
        if (Admits(lobes[i], query, lowerText)) hits.push_back(i);
    const LibrarySort& sort = query.Sort;
    // Only figure sorts can have missing entries.
    const auto missing = [&](std::size_t i) {
        return sort.Field == LibrarySortField::Figure && std::isnan(lobes[i].Figure(sort.Figure));
    };
    // The stable sort keeps library order among equal keys, which gives the ties in library order
    // that the header promises.
    std::stable_sort(hits.begin(), hits.end(), [&](std::size_t a, std::size_t b) {
        // A lobe with the figure always precedes one without, whatever Descending says, so missing
        // lobes end up last in both directions.
        if (missing(a) != missing(b)) return missing(b);
        const int c = Compare(lobes[a], lobes[b], sort);
        return sort.Descending ? c > 0 : c < 0;
    });
    return hits;
}

double LibraryDistance(const LibraryLobe& target, const LibraryLobe& candidate, const float* candidateSignature,
                       double figureWeight) {
    double d = SignatureDistance(target.Signature.data(), candidateSignature);
    // A weight of 0 or less gives pure shape distance. For example, weight 2 with durations 250
    // and 260 (0.04) and lifts 0.400 and 0.420 (0.05) adds 0.18.
    if (figureWeight > 0)
        d += figureWeight * (RelativeDifference(target.Figure(LibraryFigure::Duration050),
                                                candidate.Figure(LibraryFigure::Duration050)) +
                             RelativeDifference(LiftForWeight(target), LiftForWeight(candidate)));
    return d;
}

std::vector<SimilarLobe> SimilarLobes(const LibraryLobe& target, const std::vector<LibraryLobe>& lobes,
                                      const std::vector<float>& signatures, const SimilarOptions& options) {
    std::vector<SimilarLobe> all;
    all.reserve(lobes.size());
    for (std::size_t i = 0; i < lobes.size(); ++i) {
        if (!options.AnyKind && lobes[i].Kind != target.Kind) continue;
        // Lobe i's signature starts at i * kSignatureLength, so `signatures` must hold that many
        // floats for every lobe.
        const float* sig = signatures.data() + i * kSignatureLength;
        all.push_back({i, LibraryDistance(target, lobes[i], sig, options.FigureWeight)});
    }
    // Equal distances fall back to index order, which makes the result deterministic and in
    // library order.
    const auto nearer = [](const SimilarLobe& a, const SimilarLobe& b) {
        return a.Distance != b.Distance ? a.Distance < b.Distance : a.Index < b.Index;
    };
    // When Top exceeds the candidate count, every candidate is returned sorted; a Top of 0 returns
    // an empty vector.
    const std::size_t top = std::min(options.Top, all.size());
    std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(top), all.end(), nearer);
    all.resize(top);
    return all;
}

}  // namespace ridgeline
