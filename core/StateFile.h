// The kept state's file: a checked container around the state's bytes (core/UnitState.h says
// what the bytes hold), written so that a crash or a kill at any moment leaves either the old
// file or the new one.
//
// File layout (little endian, no gaps):
//   0  magic "NX320ST" and a 0x1A byte (8 bytes)
//   8  format version (unsigned 32-bit), kStateVersion
//  12  payload length in bytes (unsigned 32-bit)
//  16  CRC-32 (IEEE 802.3, the zlib polynomial) of the payload (unsigned 32-bit)
//  20  the payload; the file ends with it (no byte more or less)
//
// Writing: the whole file goes into a temporary file of the writer's own in the same folder
// ("nx320.state.tmp.XXXXXX", a unique name), which is flushed to the disk (fsync) before it is
// renamed over "nx320.state"; the folder is then flushed too, so that the rename itself survives
// a power cut. A file that is not exactly this (a foreign magic, another version, a length or
// checksum that do not agree, an empty or cut-short file) is never loaded.
//
// One writer per folder: a unit that keeps its state in a folder holds a lock on
// "nx320.lock" there (flock, released when the unit stops or the process ends). A second unit on
// the same folder does not get it: it loads nothing and keeps nothing. Temporary files left
// behind by a killed writer are removed by the next holder of the lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Version 2 keeps the settings by key and the pilot's changes (core/UnitState.h); version 1, the
// first, is still read.
inline constexpr uint32_t kStateVersion = 2;
inline constexpr uint32_t kFirstStateVersion = 1;
inline constexpr const char* kStateFileName = "nx320.state";
// The start of every temporary file's name.
inline constexpr const char* kStateTempName = "nx320.state.tmp";
inline constexpr const char* kStateLockName = "nx320.lock";
inline constexpr uint32_t kStateHeaderSize = 20;

uint32_t Crc32(const uint8_t* data, size_t size);

enum class StateFileResult {
    Ok,
    Missing,      // there is no state file
    CannotOpen,   // it is there but cannot be opened (no permission, too many open files)
    Unreadable,   // it was opened but reading it failed
    NotAFile,     // the path is a folder, a device, a pipe: not a regular file
    Empty,        // it has no bytes
    NotOurs,      // the magic is not ours
    OtherVersion, // a format version this build does not read
    CutShort,     // fewer bytes than the header says
    Corrupt,      // more bytes than the header says, or the checksum does not agree
};
// The message of a result, as the pilot reads it ("" for Ok and Missing).
const char* StateFileProblem(StateFileResult result);
// A file that was read and failed its checks (it is set aside); the other results leave the file
// where it is (it may be fine and readable next time).
bool StateFileDamaged(StateFileResult result);

// Reads and checks the file; on Ok `payload` holds its payload and `version` the file's format
// version (kFirstStateVersion or kStateVersion). A path that is not a regular file is never
// opened for reading (a pipe would block).
StateFileResult ReadStateFile(const std::string& path, std::vector<uint8_t>& payload,
                              uint32_t& version);
StateFileResult ReadStateFile(const std::string& path, std::vector<uint8_t>& payload);

// Takes the folder's lock for this process (made when missing). Answers false with the reason
// ("folder in use by another unit") when another process holds it or it cannot be made. Taking the
// lock of the folder already held answers true; another folder's lock is given up first. Stale
// temporary files go.
bool LockStateFolder(const std::string& folder, std::string& error);
void UnlockStateFolder();

// Writes the payload into `folder`/nx320.state as described above. Answers false (with the
// reason in `error`, short enough for the message box: "No space left on device") when any step
// fails; the old file then stays as it was.
// For the kill test only: the environment variable NX320_STATE_WRITE_STOP_AT=N makes the process
// stop itself (SIGSTOP) before the N-th step of its writes, counted over the run (opening the
// temporary file, each quarter of the bytes, the flush, the close, the rename, the folder's
// flush); it changes nothing else.
bool WriteStateFile(const std::string& folder, const std::vector<uint8_t>& payload,
                    std::string& error);

// Renames a refused state file beside itself as "nx320.state.bad-N" (the first free N) and
// answers the new path ("" when the rename failed).
std::string MoveStateAside(const std::string& path);
