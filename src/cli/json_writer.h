#pragma once
// A small streaming JSON writer for the command-line output. Numbers use 9 significant digits.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ridgeline::cli {

class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : m_out(out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // Starts a member of the current object; follow with one value or Begin call.
    JsonWriter& Key(std::string_view key);

    void Value(std::string_view s);
    void Value(const char* s) { Value(std::string_view(s)); }
    void Value(const std::string& s) { Value(std::string_view(s)); }
    void Value(double v);
    void Value(float v) { Value(static_cast<double>(v)); }
    void Value(std::int64_t v);
    void Value(int v) { Value(static_cast<std::int64_t>(v)); }
    void Value(std::int16_t v) { Value(static_cast<std::int64_t>(v)); }
    void Value(bool b);
    void Null();

    template <typename T>
    void Array(const T& values) {
        BeginArray();
        for (const auto& v : values) Value(v);
        EndArray();
    }
    // Ends the document with a newline.
    void Finish() { m_out << '\n'; }

    static std::string Number(double v);

private:
    void Separate();
    void WriteString(std::string_view s);

    std::ostream& m_out;
    std::vector<bool> m_first;  // per open container: no member written yet
    bool m_afterKey = false;
};

}  // namespace ridgeline::cli
