#pragma once
// Colours cross from the settings as 32-bit 0x00BBGGRR values (blue in the high byte, the way the
// project file and the lobe data file keep them); the widgets work in QColor.

#include <QColor>
#include <cstdint>

namespace ridgeline {

inline QColor FromColorRef(std::int32_t bgr) {
    const auto v = static_cast<std::uint32_t>(bgr);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

inline std::int32_t ToColorRef(const QColor& color) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(color.red()) |
                                     (static_cast<std::uint32_t>(color.green()) << 8) |
                                     (static_cast<std::uint32_t>(color.blue()) << 16));
}

}  // namespace ridgeline
