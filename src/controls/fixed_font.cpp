/*
 * Chooses the fixed-pitch font by measuring glyph advances, trying the platform's fixed font first
 * and building the fallback family at a matching size when that font is proportional.
 */
#include "controls/fixed_font.h"

#include <QFontDatabase>
#include <QFontMetricsF>

namespace ridgeline {

bool HasUniformAdvance(const QFont& font) {
    const QFontMetricsF metrics(font);
    // The space's advance is the reference; a font with zero or negative space width is rejected
    // outright.
    const qreal width = metrics.horizontalAdvance(QLatin1Char(' '));
    if (width <= 0) return false;
    // Covers '!' through '~', every printable ASCII character after space, compared exactly
    // against the space width.
    for (char c = '!'; c <= '~'; ++c) {
        if (metrics.horizontalAdvance(QLatin1Char(c)) != width) return false;
    }
    return true;
}

QFont FixedPitchFont(double points) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (points > 0) font.setPointSizeF(points);
    if (HasUniformAdvance(font)) return font;
    QFont fallback(QString::fromLatin1(kFallbackFixedFamily));
    fallback.setStyleHint(QFont::TypeWriter);
    fallback.setFixedPitch(true);
    if (points > 0) fallback.setPointSizeF(points);
    else if (font.pointSizeF() > 0) fallback.setPointSizeF(font.pointSizeF());
    return fallback;
}

}  // namespace ridgeline
