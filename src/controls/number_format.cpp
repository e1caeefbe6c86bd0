/*
 * Turns a number into text by a picture format such as "0.00#": zeros before the point set the
 * fewest integer digits, zeros after it decimals always shown, and '#' after it extra decimals
 * kept only when they are not trailing zeros. ParsePicture reads the picture into counts once per
 * call, and FormatNumber applies them to the rounded absolute value and adds the sign last.
 */
#include "controls/number_format.h"

#include <cmath>

namespace ridgeline {

namespace {

struct PictureFormat {
    int minIntDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

PictureFormat ParsePicture(const QString& format) {
    PictureFormat pf;
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? format : format.left(point);
    const QString decPart = point < 0 ? QString() : format.mid(point + 1);
    pf.minIntDigits = static_cast<int>(intPart.count(QLatin1Char('0')));
    for (QChar c : decPart) {
        if (c == QLatin1Char('0')) {
            ++pf.maxDecimals;
            // A '0' after a '#' makes that '#' required too, since every place up to the last '0'
            // must show.
            pf.minDecimals = pf.maxDecimals;
        } else if (c == QLatin1Char('#')) {
            ++pf.maxDecimals;
        }
    }
    return pf;
}

}  // namespace

QString FormatNumber(double value, const QString& format) {
    if (!std::isfinite(value)) return QString::number(value);
    if (format.isEmpty()) return QString::number(value, 'g', 7);
    const PictureFormat pf = ParsePicture(format);
    QString text = QString::number(std::fabs(value), 'f', pf.maxDecimals);
    qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        qsizetype keep = text.size();
        while (keep - point - 1 > pf.minDecimals && text.at(keep - 1) == QLatin1Char('0')) --keep;
        if (keep - point - 1 == 0) --keep;  // no decimals left: no point either
        text.truncate(keep);
    }
    point = text.indexOf(QLatin1Char('.'));
    QString intDigits = point < 0 ? text : text.left(point);
    const QString rest = point < 0 ? QString() : text.mid(point);
    // With no required integer digit, 0.5 under "#.##" shows as ".5".
    if (intDigits == QLatin1String("0") && pf.minIntDigits == 0 && !rest.isEmpty()) intDigits.clear();
    while (intDigits.size() < pf.minIntDigits) intDigits.prepend(QLatin1Char('0'));
    text = intDigits + rest;
    if (text.isEmpty()) text = QStringLiteral("0");
    // A negative value that rounds to zero shows without its sign.
    bool allZero = true;
    for (QChar c : text) allZero = allZero && (c == QLatin1Char('0') || c == QLatin1Char('.'));
    if (value < 0 && !allZero) text.prepend(QLatin1Char('-'));
    return text;
}

}  // namespace ridgeline
