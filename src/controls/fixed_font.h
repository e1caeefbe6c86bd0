#pragma once
// The one font of every text laid out in columns: reports on screen and on paper, the quick report,
// the lobe listings and the graph's printed legend. Columns only line up when every character has the
// same advance, and a font's own fixed-pitch flag is not to be trusted: the desktop's "monospace"
// family may resolve to a font that is fixed-pitch in fact but does not say so, or to one that says so
// and is not. So the choice is judged by measuring glyphs.

#include <QFont>

namespace ridgeline {

// The family used when the platform's fixed font turns out proportional; run.sh and test.sh install it.
inline constexpr const char* kFallbackFixedFamily = "DejaVu Sans Mono";

// The platform's fixed font (falling back to kFallbackFixedFamily) at `points`; 0 keeps the
// platform's size.
QFont FixedPitchFont(double points = 0);

// True when the printable ASCII characters all have the same advance in `font`.
bool HasUniformAdvance(const QFont& font);

}  // namespace ridgeline
