#include "core/StateFile.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint8_t kMagic[8] = {'N', 'X', '3', '2', '0', 'S', 'T', 0x1A};

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// For the kill test: NX320_STATE_WRITE_STOP_AT=N stops the process (SIGSTOP) before the N-th
// step of its state writes, counted over the run, so that the test kills it at exactly that
// moment; the payload is then written in four pieces, each a step. 0 (unset): never.
long StopAtStep() {
    static const long at = [] {
        const char* v = std::getenv("NX320_STATE_WRITE_STOP_AT");
        const long n = v ? std::strtol(v, nullptr, 10) : 0;
        return n > 0 ? n : 0L;
    }();
    return at;
}

void Step() {
    static long steps = 0;
    if (StopAtStep() > 0 && ++steps == StopAtStep()) ::raise(SIGSTOP);
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    const size_t piece = StopAtStep() > 0 ? (size + 3) / 4 : size;
    size_t done = 0;
    while (done < size) {
        Step();
        const size_t n = std::min(piece, size - done);
        const ssize_t w = ::write(fd, data + done, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(w);
    }
    return true;
}

} // namespace

uint32_t Crc32(const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

const char* StateFileProblem(StateFileResult result) {
    switch (result) {
    case StateFileResult::Ok:
    case StateFileResult::Missing: return "";
    case StateFileResult::CannotOpen: return "cannot be opened";
    case StateFileResult::Unreadable: return "cannot be read";
    case StateFileResult::NotAFile: return "is not a file";
    case StateFileResult::Empty: return "is empty";
    case StateFileResult::NotOurs: return "is not a state file";
    case StateFileResult::OtherVersion: return "is of another version";
    case StateFileResult::CutShort: return "is cut short";
    case StateFileResult::Corrupt: return "is corrupt";
    }
    return "is corrupt";
}

bool StateFileDamaged(StateFileResult result) {
    switch (result) {
    case StateFileResult::Empty:
    case StateFileResult::NotOurs:
    case StateFileResult::OtherVersion:
    case StateFileResult::CutShort:
    case StateFileResult::Corrupt: return true;
    default: return false;
    }
}

StateFileResult ReadStateFile(const std::string& path, std::vector<uint8_t>& payload,
                              uint32_t& version) {
    payload.clear();
    version = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? StateFileResult::Missing
                                                   : StateFileResult::CannotOpen;
    }
    if (!S_ISREG(st.st_mode)) return StateFileResult::NotAFile;
    // Not blocking: the path may have become a pipe since the check.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return StateFileResult::CannotOpen;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return StateFileResult::NotAFile;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return StateFileResult::Unreadable;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    if (bytes.empty()) return StateFileResult::Empty;
    const size_t magicBytes = std::min(bytes.size(), sizeof kMagic);
    if (std::memcmp(bytes.data(), kMagic, magicBytes) != 0) return StateFileResult::NotOurs;
    if (bytes.size() < kStateHeaderSize) return StateFileResult::CutShort;
    const uint32_t fileVersion = GetU32(bytes.data() + 8);
    if (fileVersion != kStateVersion && fileVersion != kFirstStateVersion)
        return StateFileResult::OtherVersion;
    const uint64_t length = GetU32(bytes.data() + 12);
    if (bytes.size() < kStateHeaderSize + length) return StateFileResult::CutShort;
    if (bytes.size() > kStateHeaderSize + length) return StateFileResult::Corrupt;
    const uint8_t* body = bytes.data() + kStateHeaderSize;
    if (Crc32(body, length) != GetU32(bytes.data() + 16)) return StateFileResult::Corrupt;
    payload.assign(body, body + length);
    version = fileVersion;
    return StateFileResult::Ok;
}

StateFileResult ReadStateFile(const std::string& path, std::vector<uint8_t>& payload) {
    uint32_t version = 0;
    return ReadStateFile(path, payload, version);
}

namespace {

int gLockFd = -1;
std::string gLockedFolder;

void RemoveStaleTemps(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kStateTempName, 0) == 0) std::filesystem::remove(entry.path(), ec);
    }
}

} // namespace

bool LockStateFolder(const std::string& folder, std::string& error) {
    if (gLockFd >= 0 && gLockedFolder == folder) return true;
    UnlockStateFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "folder is not a folder";
        return false;
    }
    const std::string path = folder + "/" + kStateLockName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::string("folder cannot be used: ") + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK
                    ? std::string("folder in use by another unit")
                    : std::string("folder cannot be locked: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    gLockFd = fd;
    gLockedFolder = folder;
    RemoveStaleTemps(folder);
    return true;
}

void UnlockStateFolder() {
    if (gLockFd >= 0) {
        ::flock(gLockFd, LOCK_UN);
        ::close(gLockFd);
    }
    gLockFd = -1;
    gLockedFolder.clear();
}

bool WriteStateFile(const std::string& folder, const std::vector<uint8_t>& payload,
                    std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "the state folder is not a folder";
        return false;
    }
    const std::string path = folder + "/" + kStateFileName;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = std::string(kStateFileName) + " is not a file";
        return false;
    }

    std::vector<uint8_t> bytes(kMagic, kMagic + sizeof kMagic);
    PutU32(bytes, kStateVersion);
    PutU32(bytes, static_cast<uint32_t>(payload.size()));
    PutU32(bytes, Crc32(payload.data(), payload.size()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());

    // A name of this writer's own, so that two writers never share a temporary file.
    std::string temp = folder + "/" + kStateTempName + ".XXXXXX";
    Step();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0644);
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    Step();
    if (ok) ok = ::fsync(fd) == 0;
    Step();
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        error = std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    Step();
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is an entry of the folder: flush the folder so that it is on the disk too.
    Step();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::string MoveStateAside(const std::string& path) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".bad-" + std::to_string(n);
        if (std::filesystem::exists(aside, ec)) continue;
        if (std::rename(path.c_str(), aside.c_str()) == 0) return aside;
        return "";
    }
    return "";
}
