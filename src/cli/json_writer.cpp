/*
 * Writes JSON straight to the stream, each call emitting its token at once with nothing buffered.
 * Separate keeps the commas right: m_first holds one flag per open container, true when it opens
 * and cleared by its first member, and m_afterKey keeps the value that follows a key from taking a
 * comma. Callers must pair every Begin with its End and follow each Key with exactly one value or
 * Begin call, since the writer only tracks comma state.
 */
#include "cli/json_writer.h"

#include <cmath>
#include <cstdio>

#include "util/numbers.h"

namespace ridgeline::cli {

std::string JsonWriter::Number(double v) {
    // JSON has no NaN or infinity; such values are written as null.
    if (!std::isfinite(v)) return "null";
    // Finite values get 9 significant digits through SignificantText.
    return SignificantText(v, 9);
}

void JsonWriter::Separate() {
    // The value right after a key belongs to that member, so it gets no comma and leaves the
    // container's flag alone.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // At the top level no container is open and nothing is written. In [1,2], the 1 finds the flag
    // true and clears it, and the 2 then writes the comma.
    if (!m_first.empty()) {
        if (!m_first.back()) m_out << ',';
        m_first.back() = false;
    }
}

void JsonWriter::BeginObject() {
    Separate();
    m_out << '{';
    m_first.push_back(true);
}

void JsonWriter::EndObject() {
    // End calls do not go through Separate: the closing bracket is not a member of the container
    // it closes.
    m_first.pop_back();
    m_out << '}';
}

void JsonWriter::BeginArray() {
    Separate();
    m_out << '[';
    m_first.push_back(true);
}

void JsonWriter::EndArray() {
    m_first.pop_back();
    m_out << ']';
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    Separate();
    WriteString(key);
    m_out << ':';
    // Separate on the next call clears this flag again.
    m_afterKey = true;
    return *this;
}

void JsonWriter::Value(std::string_view s) {
    Separate();
    WriteString(s);
}

void JsonWriter::WriteString(std::string_view s) {
    m_out << '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': m_out << "\\\""; break;
            case '\\': m_out << "\\\\"; break;
            case '\n': m_out << "\\n"; break;
            case '\r': m_out << "\\r"; break;
            case '\t': m_out << "\\t"; break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    // Texts in files are single-byte; show bytes above ASCII as their Latin-1 code point.
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    m_out << buf;
                } else {
                    m_out << static_cast<char>(c);
                }
        }
    }
    m_out << '"';
}

void JsonWriter::Value(double v) {
    Separate();
    m_out << Number(v);
}

void JsonWriter::Value(std::int64_t v) {
    Separate();
    // Integers are streamed exactly and do not pass through Number's 9-digit rounding.
    m_out << v;
}

void JsonWriter::Value(bool b) {
    Separate();
    m_out << (b ? "true" : "false");
}

void JsonWriter::Null() {
    Separate();
    m_out << "null";
}

}  // namespace ridgeline::cli
