// Readable names for the cases of parameterised tests: GoogleTest allows only letters, digits and
// '_' in a name, and without a name CTest would list a case by the bytes of its parameter.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace casename {

// A number as a name part: -5 reads "m5".
inline std::string Num(long long v) {
    return v < 0 ? "m" + std::to_string(-v) : std::to_string(v);
}

// The letters and digits of a text, each run of anything else one '_', at most 40 characters.
inline std::string Ident(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
        if (out.size() >= 40) break;
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? "empty" : out;
}

} // namespace casename
