#pragma once
// The program's texts are single-byte (Latin-1) strings; Qt widgets take them through this.

#include <QString>
#include <string_view>

namespace ridgeline {

inline QString Latin(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace ridgeline
