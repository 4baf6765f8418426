#include "store/NameRule.h"

namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view t) {
    while (!t.empty() && Blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && Blank(t.back())) t.remove_suffix(1);
    return t;
}

} // namespace

std::string CleanName(std::string_view name, size_t max) {
    std::string_view t = Trimmed(name);
    if (t.size() > max) t = Trimmed(t.substr(0, max));
    return std::string(t);
}

std::string MarkedName(std::string_view name, int n, size_t max) {
    const std::string mark = "~" + std::to_string(n);
    const std::string base = CleanName(name, max > mark.size() ? max - mark.size() : 0);
    return base + mark;
}

std::string FreeMarkedName(std::string_view name, size_t max,
                           const std::function<bool(const std::string&)>& taken) {
    for (int n = 2; n < 1000; ++n) {
        std::string marked = MarkedName(name, n, max);
        if (!taken(marked)) return marked;
    }
    return {};
}
