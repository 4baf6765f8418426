// Little-endian byte runs for the kept state: a writer, and a reader that checks every length
// (any read past the end marks it bad and answers zeros).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bytes {

struct Writer {
    std::vector<uint8_t> out;
    void U8(uint8_t v) { out.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    // A 16-bit length and the bytes (cut to 65535).
    void Bytes(const uint8_t* p, size_t n) {
        n = std::min<size_t>(n, 0xFFFF);
        U16(static_cast<uint16_t>(n));
        out.insert(out.end(), p, p + n);
    }
    void Bytes(const std::vector<uint8_t>& b) { Bytes(b.data(), b.size()); }
    void Text(const std::string& t) { Bytes(reinterpret_cast<const uint8_t*>(t.data()), t.size()); }
    void Raw(const std::vector<uint8_t>& b) { out.insert(out.end(), b.begin(), b.end()); }
};

struct Reader {
    const std::vector<uint8_t>& in;
    size_t at = 0;
    bool bad = false;
    bool Need(size_t n) {
        if (bad || in.size() - at < n) {
            bad = true;
            return false;
        }
        return true;
    }
    uint8_t U8() { return Need(1) ? in[at++] : 0; }
    uint16_t U16() {
        const uint16_t lo = U8();
        return static_cast<uint16_t>(lo | (U8() << 8));
    }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    std::vector<uint8_t> Bytes() {
        const size_t n = U16();
        if (!Need(n)) return {};
        std::vector<uint8_t> b(in.begin() + static_cast<long>(at),
                               in.begin() + static_cast<long>(at + n));
        at += n;
        return b;
    }
    std::string Text() {
        const std::vector<uint8_t> b = Bytes();
        return std::string(b.begin(), b.end());
    }
    // A count of items of at least `itemBytes` bytes each that the rest can hold.
    uint32_t Count(size_t itemBytes) {
        const uint32_t n = U32();
        if (bad || (itemBytes > 0 && n > (in.size() - at) / itemBytes)) {
            bad = true;
            return 0;
        }
        return n;
    }
    // The bytes read since `from`.
    std::vector<uint8_t> Since(size_t from) const {
        return std::vector<uint8_t>(in.begin() + static_cast<long>(from),
                                    in.begin() + static_cast<long>(std::min(at, in.size())));
    }
};

} // namespace bytes
