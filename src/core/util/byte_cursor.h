#pragma once
// Little-endian packing and unpacking of binary records through a bounds-checked cursor.
// Every read checks the remaining length first; a read past the end sets the failed flag,
// yields zero and leaves the position unchanged, so a reader can unpack a whole record and
// test `Failed()` once at the end.

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ridgeline {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data, std::size_t pos = 0) : m_data(data), m_pos(pos) {
        if (pos > data.size()) m_failed = true;
    }

    std::size_t Position() const { return m_pos; }
    std::size_t Size() const { return m_data.size(); }
    std::size_t Remaining() const { return m_pos <= m_data.size() ? m_data.size() - m_pos : 0; }
    bool Failed() const { return m_failed; }
    void Seek(std::size_t pos) {
        if (pos > m_data.size()) {
            m_failed = true;
            return;
        }
        m_pos = pos;
    }
    void Skip(std::size_t n) { Seek(m_pos + n); }

    std::uint8_t U8() { return static_cast<std::uint8_t>(ReadUnsigned(1)); }
    std::int16_t I16() { return static_cast<std::int16_t>(ReadUnsigned(2)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(ReadUnsigned(2)); }
    std::int32_t I32() { return static_cast<std::int32_t>(ReadUnsigned(4)); }
    float F32() { return std::bit_cast<float>(static_cast<std::uint32_t>(ReadUnsigned(4))); }
    double F64() { return std::bit_cast<double>(ReadUnsigned(8)); }
    // A 16-bit boolean: any non-zero value is true.
    bool Bool16() { return I16() != 0; }
    // A fixed-length single-byte text field, taken as stored (padding included).
    std::string Text(std::size_t n) {
        if (!Has(n)) return std::string(n, ' ');
        std::string s(reinterpret_cast<const char*>(m_data.data() + m_pos), n);
        m_pos += n;
        return s;
    }
    std::span<const std::uint8_t> Bytes(std::size_t n) {
        if (!Has(n)) return {};
        auto s = m_data.subspan(m_pos, n);
        m_pos += n;
        return s;
    }

private:
    bool Has(std::size_t n) {
        if (m_failed || n > Remaining()) {
            m_failed = true;
            return false;
        }
        return true;
    }
    std::uint64_t ReadUnsigned(std::size_t n) {
        if (!Has(n)) return 0;
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t(m_data[m_pos + i]) << (8 * i);
        m_pos += n;
        return v;
    }

    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

// Writes into a growable buffer at a cursor; writing past the end extends the buffer with zeros.
class ByteWriter {
public:
    ByteWriter() = default;
    explicit ByteWriter(std::vector<std::uint8_t>& target, std::size_t pos = 0) : m_buf(&target), m_pos(pos) {}

    std::size_t Position() const { return m_pos; }
    void Seek(std::size_t pos) { m_pos = pos; }
    std::vector<std::uint8_t>& Buffer() { return *m_buf; }

    void U8(std::uint8_t v) { WriteUnsigned(v, 1); }
    void I16(std::int16_t v) { WriteUnsigned(static_cast<std::uint16_t>(v), 2); }
    void U16(std::uint16_t v) { WriteUnsigned(v, 2); }
    void I32(std::int32_t v) { WriteUnsigned(static_cast<std::uint32_t>(v), 4); }
    void F32(float v) { WriteUnsigned(std::bit_cast<std::uint32_t>(v), 4); }
    void F64(double v) { WriteUnsigned(std::bit_cast<std::uint64_t>(v), 8); }
    void Bool16(bool v) { I16(v ? -1 : 0); }
    // A fixed-length text field: cut to n characters, padded with `pad`.
    void Text(std::string_view s, std::size_t n, char pad = ' ') {
        Reserve(n);
        for (std::size_t i = 0; i < n; ++i) (*m_buf)[m_pos + i] = static_cast<std::uint8_t>(i < s.size() ? s[i] : pad);
        m_pos += n;
    }
    void Bytes(std::span<const std::uint8_t> b) {
        Reserve(b.size());
        if (!b.empty()) std::memcpy(m_buf->data() + m_pos, b.data(), b.size());
        m_pos += b.size();
    }
    void Zeros(std::size_t n) {
        Reserve(n);
        std::memset(m_buf->data() + m_pos, 0, n);
        m_pos += n;
    }

private:
    void Reserve(std::size_t n) {
        if (m_buf->size() < m_pos + n) m_buf->resize(m_pos + n, 0);
    }
    void WriteUnsigned(std::uint64_t v, std::size_t n) {
        Reserve(n);
        for (std::size_t i = 0; i < n; ++i) (*m_buf)[m_pos + i] = static_cast<std::uint8_t>(v >> (8 * i));
        m_pos += n;
    }

    std::vector<std::uint8_t> m_own;
    std::vector<std::uint8_t>* m_buf = &m_own;
    std::size_t m_pos = 0;
};

}  // namespace ridgeline
