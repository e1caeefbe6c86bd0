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

}  // namespace ridgeline
