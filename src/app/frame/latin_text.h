#pragma once
// The program's texts are single-byte (Latin-1) strings; Qt widgets take them through Latin() and
// give them back through LatinBytes(), so a text shown and read back is the same bytes.

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

namespace ridgeline {

inline QString Latin(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// A character outside Latin-1 becomes "?": the files hold one byte per character.
inline std::string LatinBytes(const QString& s) {
    const QByteArray bytes = s.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// File and folder names are UTF-8 on this system, whatever the files hold: every path shown, and
// every path a dialog gives back, goes through these two.
inline QString PathText(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string PathBytes(const QString& s) {
    const QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A message of the core mixes the program's texts with paths (UTF-8) and, rarely, text out of a
// file (Latin-1): taken as UTF-8 when its bytes are valid UTF-8, which every ASCII text and every
// path is, else as Latin-1.
bool IsValidUtf8(std::string_view s);
inline QString MessageText(std::string_view s) { return IsValidUtf8(s) ? PathText(s) : Latin(s); }

}  // namespace ridgeline
