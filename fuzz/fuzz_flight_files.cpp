// Fuzz target: the flight recorder's own files read back at start. The input is written as a
// flight file (marked as the one being recorded when its first byte is odd) and as the logbook;
// then the start's repair, the flight list and the logbook reader run over them. A repaired or
// kept file is a whole one; a second repair finds nothing to do.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "logger/FlightRecorder.h"
#include "logger/Logbook.h"

namespace {

// A folder of this input, in memory where the machine has it (the files are written and synced
// at every input); it is removed when the input is done.
struct Folder {
    Folder() {
        std::string name = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        name += "/nx320-fuzz-flights-XXXXXX";
        if (!mkdtemp(name.data())) std::abort();
        path = name;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

void Write(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Folder here;
    const std::filesystem::path& folder = here.path;
    const std::filesystem::path file = folder / "9CRX0051.IGC";
    Write(file, data, size);
    Write(folder / "logbook", data, size);
    if (size > 0 && (data[0] & 1)) {
        std::ofstream(folder / "recording") << "9CRX0051.IGC\n";
    }
    ResetLogbookData();
    LoadLogbook(folder.string());
    for (const LogbookEntry& e : Logbook()) {
        if (e.startTime > 2359 || e.endTime > 2359 || e.date > 991231) std::abort();
    }
    RepairFlights(folder.string());
    if (std::filesystem::exists(file)) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (text.empty() || text[0] != 'A') std::abort(); // such a file is set aside
        if (std::filesystem::exists(folder / "recording")) std::abort();
    }
    if (!RepairFlights(folder.string()).empty()) {
        // A file repaired once is whole; only the open file's repair said something.
        std::abort();
    }
    for (const StoredFlight& f : ListStoredFlights(folder.string())) {
        if (f.startSecond > 86399) std::abort();
    }
    return 0;
}
