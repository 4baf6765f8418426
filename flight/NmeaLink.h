// A live NMEA stream read on a thread of its own: standard input, a TCP connection (made again
// by itself when it fails or ends) or UDP datagrams on a port. The thread assembles the fixes
// (a sentence group is complete when its last sentence arrives, or kGroupQuiet after the last
// sentence when the stream's groups are not yet known) and keeps them under a lock; the pass
// takes them without waiting.
#pragma once

#include "flight/NmeaReader.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// How long a live stream may stay silent before its fix counts as lost (3 s unless set; a stream
// slower than that is given twice its own interval, see LiveSource).
void SetLiveFixTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds LiveFixTimeout();

// How long a stream may stay silent before its fix counts as lost and the stream as begun
// afresh: the live timeout, or twice the stream's own interval between fixes when it is slower
// than that (at most 15 s of it); twice the timeout while the interval is not known (a single
// fix so far).
std::chrono::milliseconds SilenceAllowed(std::chrono::milliseconds interval);

// How long a stream must be quiet after a sentence for the group in hand to count as complete.
inline constexpr std::chrono::milliseconds kGroupQuiet{200};

class NmeaLink {
public:
    // "-" (standard input), "tcp:HOST:PORT" or "udp:PORT". A UDP port is bound here, so that a
    // port in use is an error at start; "udp:0" binds a free port the system chooses (Spec and
    // Port tell which). "script": no stream and no thread; the sentences are handed in (Hand), a
    // headless script's `nmea` lines pass by pass, and the link's time is the unit's, advanced by
    // Tick. Null with a message when the stream cannot be used.
    static std::unique_ptr<NmeaLink> Open(const std::string& spec, std::string* error);
    ~NmeaLink();

    // The stream as opened: "udp:0" becomes "udp:" and the port bound.
    std::string Spec() const;
    // The UDP port bound (0 for the other kinds).
    uint16_t Port() const { return boundPort_; }

    void Start();
    void Stop();

    // A sentence of a "script" link, taken at once on the caller's thread; false for a stream.
    bool Hand(const std::string& sentence);
    // The link's clock: the steady clock for a stream; for a "script" link a clock that Tick
    // moves on, so that a headless run keeps its pictures whatever the machine's speed.
    std::chrono::steady_clock::time_point Now() const;
    void Tick(std::chrono::milliseconds ms);

    struct Newest {
        uint64_t serial = 0; // counts the fixes taken; 0 before the first
        TrackFix fix;
        std::chrono::steady_clock::time_point at; // when it was taken
        InputCounts counts;
        bool connected = false;
        std::chrono::milliseconds interval{0}; // between the last two fixes; 0: not known
    };
    Newest Take() const;
    // Moves the fixes taken since the last call, oldest first, to `out` (appended). At most
    // kMaxQueued wait; older ones are dropped.
    void TakeFixes(std::vector<TrackFix>& out);
    static constexpr size_t kMaxQueued = 1000;

private:
    enum class Kind { Stdin, Tcp, Udp, Script };
    NmeaLink(Kind kind, std::string host, std::string port, int fd);
    void Run();
    void Feed(const char* data, size_t n);
    bool Connect();
    void CloseStream();
    bool Wait(std::chrono::milliseconds ms); // false when asked to stop

    Kind kind_;
    std::string host_, port_;
    int fd_ = -1; // stdin, the bound UDP socket or the TCP connection
    uint16_t boundPort_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    void Publish(std::vector<TrackFix>& fixes, std::chrono::steady_clock::time_point now);
    mutable std::mutex mutex_;
    Newest newest_;
    std::vector<TrackFix> queued_;
    // Thread side.
    NmeaAssembler assembler_;
    std::vector<TrackFix> completed_;
    std::chrono::steady_clock::time_point lastLine_;
    std::string partial_;
    std::chrono::steady_clock::time_point lastFix_;
    bool haveFix_ = false;
    std::chrono::steady_clock::time_point scriptNow_{}; // a "script" link's clock
    std::chrono::milliseconds interval_{0};
};
