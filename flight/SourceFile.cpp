#include "flight/SourceFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;
}

bool ReadSourceFile(const std::string& path, std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot read " + path + ": " + why;
        return false;
    };
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return fail("no such file");
    if (!std::filesystem::is_regular_file(status)) return fail("not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return fail(ec.message());
    if (size > kMaxFileBytes) return fail("larger than 256 MiB");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::strerror(errno));
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return fail("read error");
    text = ss.str();
    return true;
}

std::string SourceFileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::string_view TakeLine(std::string_view& text, bool lineFeeds) {
    const size_t end = text.find(lineFeeds ? '\n' : '\r');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (lineFeeds && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool TextHasLineFeeds(std::string_view text) {
    return text.find('\n') != std::string_view::npos;
}
