#include "core/UnitOptions.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "core/FileKind.h"
#include "flight/GliderSource.h"
#include "import/Import.h"

#include <cstdlib>

namespace {

UnitOptions gOptions;

// The waypoint file's name in CUP form, read when there is no file of the unit's own form.
constexpr const char* kCupWaypointFileName = "NX300WP.cup";

std::string Absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

// A kind of file in the pilot's words.
const char* FileKindText(FileKind kind) {
    switch (kind) {
    case FileKind::Airspace: return "an airspace file";
    case FileKind::Waypoints: return "a waypoint file";
    case FileKind::Igc: return "an IGC flight log";
    case FileKind::Nmea: return "an NMEA recording";
    case FileKind::None: break;
    }
    return "of no known kind";
}

} // namespace

UnitOptions& Options() {
    return gOptions;
}

int TakeUnitOptions(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        std::string* target = nullptr;
        if (a == "--waypoints")
            target = &gOptions.waypoints;
        else if (a == "--airspace")
            target = &gOptions.airspace;
        else if (a == "--state")
            target = &gOptions.stateFolder;
        else if (a == "--export-waypoints")
            target = &gOptions.exportWaypoints;
        else if (a == "--state-from")
            target = &gOptions.stateFrom;
        if (a == "--wind" || a == "--thermals") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "nx320: %s needs a value\n", argv[i]);
                return 2;
            }
            (a == "--wind" ? gOptions.flyWind : gOptions.thermalSeed) = argv[++i];
        } else if (a == "--fly") {
            gOptions.fly = true;
        } else if (target != nullptr) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "nx320: %s needs a value\n", argv[i]);
                return 2;
            }
            *target = Absolute(argv[++i]);
        } else if (a == "--fresh") {
            gOptions.fresh = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    if (gOptions.fresh && gOptions.stateFolder.empty()) {
        std::fprintf(stderr, "nx320: --fresh needs --state DIR\n");
        return 2;
    }
    if (!gOptions.fly && (!gOptions.flyWind.empty() || !gOptions.thermalSeed.empty())) {
        std::fprintf(stderr, "nx320: --wind and --thermals need --fly\n");
        return 2;
    }
    if (gOptions.fly) {
        std::string error;
        if (FlySourceValue(gOptions.flyWind, gOptions.thermalSeed, &error).empty()) {
            std::fprintf(stderr, "nx320: %s\n", error.c_str());
            return 2;
        }
    }
    // A data file named for one kind that is plainly another (a flight log given as the
    // waypoints, say) would be read as rubbish: an error at once, as for a bad flight log.
    struct Named {
        const char* option;
        const std::string& file;
        FileKind kind;
    };
    for (const Named& n : {Named{"--waypoints", gOptions.waypoints, FileKind::Waypoints},
                           Named{"--airspace", gOptions.airspace, FileKind::Airspace}}) {
        if (n.file.empty()) continue;
        const FileKind kind = FileKindOf(n.file);
        if (kind == FileKind::None || kind == n.kind) continue;
        std::fprintf(stderr, "nx320: %s %s: the file is %s, not %s\n", n.option, n.file.c_str(),
                     FileKindText(kind), FileKindText(n.kind));
        return 2;
    }
    if (!gOptions.exportWaypoints.empty() && gOptions.stateFolder.empty()) {
        std::fprintf(stderr, "nx320: --export-waypoints needs --state DIR\n");
        return 2;
    }
    return -1;
}

std::string FlySourceValue(const std::string& wind, const std::string& seed, std::string* error) {
    FlyOptions o;
    if (!wind.empty() && !ParseFlyWind(wind, o)) {
        *error = "bad value for --wind: " + wind + " (DIR/KMH: 0 to 359 degrees, 0 to 150 km/h)";
        return "";
    }
    if (!seed.empty()) {
        char* end = nullptr;
        const unsigned long n = std::strtoul(seed.c_str(), &end, 10);
        if (*end || seed[0] == '-' || n > 4294967295ul) {
            *error = "bad value for --thermals: " + seed + " (a number from 0 to 4294967295)";
            return "";
        }
        o.seed = static_cast<uint32_t>(n);
    }
    return FlyValue(o);
}

void PrintUnitUsage() {
    std::printf(
        "\n"
        "  --fly             fly a glider yourself: A/D bank, W/S air speed (or the strip)\n"
        "  --wind DIR/KMH    with --fly: the wind, from DIR degrees at KMH km/h\n"
        "  --thermals SEED   with --fly: another field of thermals (default 1)\n"
        "  --waypoints FILE  read the waypoints from FILE (the unit's form or CUP, told apart by\n"
        "                    content) instead of NX300WP.wht / NX300WP.cup\n"
        "  --airspace FILE   read the airspace from FILE instead of NX300AS.txt\n"
        "  --state DIR       keep the pilot's points, tasks, pilots and settings in DIR\n"
        "  --fresh           with --state: start fresh; the state is replaced at the next write\n"
        "  --state-from FILE start from a copy of the kept state FILE (as a recording keeps\n"
        "                    it); FILE itself is not written\n"
        "  --export-waypoints FILE\n"
        "                    with --state: write the kept points as a CUP file and exit\n");
}

std::string WaypointFileAtStart() {
    if (!gOptions.waypoints.empty()) return gOptions.waypoints;
    std::error_code ec;
    if (!std::filesystem::exists(kWaypointFileName, ec) &&
        std::filesystem::exists(kCupWaypointFileName, ec))
        return kCupWaypointFileName;
    return kWaypointFileName;
}

std::string AirspaceFileAtStart() {
    return gOptions.airspace.empty() ? std::string(kAirspaceFileName) : gOptions.airspace;
}
