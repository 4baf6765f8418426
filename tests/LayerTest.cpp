// The include direction of the firmware: every #include "…" of a firmware file must name a file
// of its own layer or of a layer below it, as the layer table of the top CMakeLists.txt says
// (the build writes the table to layers.txt), and no two parts of the firmware may include each
// other, directly or round a circle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    std::string folder;
    std::set<std::string> allowed; // folders whose files this layer may include
};

std::vector<Layer> ReadLayerTable(const std::string& path) {
    std::vector<Layer> layers;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        Layer layer{line.substr(0, colon), {}};
        std::istringstream rest(line.substr(colon + 1));
        for (std::string folder; rest >> folder;) layer.allowed.insert(folder);
        layers.push_back(layer);
    }
    return layers;
}

// The layer a project path belongs to: the one with the longest folder that contains it.
const Layer* LayerOf(const std::vector<Layer>& layers, const std::string& path) {
    const Layer* best = nullptr;
    for (const Layer& layer : layers) {
        const std::string prefix = layer.folder + "/";
        if (path.rfind(prefix, 0) == 0 &&
            (best == nullptr || layer.folder.size() > best->folder.size()))
            best = &layer;
    }
    return best;
}

struct Include {
    std::string file;   // project path of the including file
    std::string target; // the path it names
    int line;
};

// The path a line names in `#include "path"`, or "" for any other line (system headers in angle
// brackets are not the firmware's).
std::string QuotedInclude(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return "";
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || line[i] != '"') return "";
    const size_t end = line.find('"', i + 1);
    return end == std::string::npos ? "" : line.substr(i + 1, end - i - 1);
}

std::vector<Include> FirmwareIncludes(const fs::path& root, const std::vector<Layer>& layers) {
    std::vector<Include> includes;
    std::set<std::string> tops;
    for (const Layer& layer : layers) tops.insert(layer.folder.substr(0, layer.folder.find('/')));
    for (const std::string& top : tops) {
        if (!fs::is_directory(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            if (LayerOf(layers, file) == nullptr) continue;
            std::ifstream in(entry.path());
            std::string text;
            int number = 0;
            while (std::getline(in, text)) {
                ++number;
                const std::string target = QuotedInclude(text);
                if (!target.empty()) includes.push_back({file, target, number});
            }
        }
    }
    return includes;
}

// The part of a file: its path without the extension, so that X.h and X.cpp are one part.
std::string PartOf(const std::string& path) {
    return path.substr(0, path.rfind('.'));
}

// One message per include that points to a layer the file's layer may not use.
std::vector<std::string> WrongWayIncludes(const std::vector<Include>& includes,
                                          const std::vector<Layer>& layers) {
    std::vector<std::string> faults;
    for (const Include& inc : includes) {
        const Layer* from = LayerOf(layers, inc.file);
        const Layer* to = LayerOf(layers, inc.target);
        if (to != nullptr && from->allowed.count(to->folder) != 0) continue;
        std::string allowed;
        for (const std::string& folder : from->allowed) allowed += " " + folder;
        faults.push_back(inc.file + ":" + std::to_string(inc.line) + " includes \"" + inc.target +
                         "\", but " + from->folder + "/ may only use" + allowed);
    }
    return faults;
}

// The first circle of parts that include each other, as "a -> b -> a", or "" when there is none.
std::string FindIncludeCircle(const std::vector<Include>& includes) {
    std::map<std::string, std::set<std::string>> uses;
    for (const Include& inc : includes) {
        if (PartOf(inc.file) != PartOf(inc.target))
            uses[PartOf(inc.file)].insert(PartOf(inc.target));
    }
    std::map<std::string, int> state; // 1 on the current path, 2 done
    std::vector<std::string> path;
    std::string circle;
    std::function<bool(const std::string&)> visit = [&](const std::string& part) {
        state[part] = 1;
        path.push_back(part);
        for (const std::string& next : uses[part]) {
            if (state[next] == 1) {
                auto from = std::find(path.begin(), path.end(), next);
                for (auto it = from; it != path.end(); ++it) circle += *it + " -> ";
                circle += next;
                return true;
            }
            if (state[next] == 0 && visit(next)) return true;
        }
        path.pop_back();
        state[part] = 2;
        return false;
    };
    for (const auto& [part, targets] : uses) {
        if (state[part] == 0 && visit(part)) break;
    }
    return circle;
}

class Layers : public ::testing::Test {
protected:
    void SetUp() override {
        layers = ReadLayerTable(NX_LAYER_FILE);
        ASSERT_FALSE(layers.empty()) << "no layer table in " << NX_LAYER_FILE;
        includes = FirmwareIncludes(NX_SOURCE_DIR, layers);
        ASSERT_FALSE(includes.empty());
    }
    std::vector<Layer> layers;
    std::vector<Include> includes;
};

TEST_F(Layers, EveryIncludePointsToItsOwnLayerOrBelow) {
    std::string report;
    for (const std::string& fault : WrongWayIncludes(includes, layers)) report += fault + "\n";
    EXPECT_TRUE(report.empty()) << report;
}

// The firmware's parts; the kit and the frame stand in for the platform, whose internal header
// (KitCore.h) every part of the kit shares by design.
TEST_F(Layers, NoPartsOfTheFirmwareIncludeEachOther) {
    std::vector<Include> firmware;
    for (const Include& inc : includes) {
        if (inc.file.rfind("core/kit/", 0) != 0 && inc.file.rfind("core/frame/", 0) != 0)
            firmware.push_back(inc);
    }
    EXPECT_EQ(FindIncludeCircle(firmware), "");
}

// The check itself: a file that reaches up a layer and two parts that use each other are found.
TEST(LayerCheck, FindsAnUpwardIncludeAndACircle) {
    std::vector<Layer> layers = {{"store", {"store"}}, {"ui", {"ui", "store"}}};
    std::vector<Include> includes = {
        {"store/A.cpp", "ui/B.h", 3}, {"ui/B.cpp", "ui/C.h", 1}, {"ui/C.cpp", "ui/B.h", 1}};
    auto faults = WrongWayIncludes(includes, layers);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "store/A.cpp:3 includes \"ui/B.h\", but store/ may only use store");
    EXPECT_EQ(FindIncludeCircle(includes), "ui/B -> ui/C -> ui/B");
}

} // namespace
