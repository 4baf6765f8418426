#include "flight/NmeaLink.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::atomic<int64_t> liveTimeoutMs{3000};
constexpr auto kPoll = std::chrono::milliseconds(100);
constexpr auto kReconnect = std::chrono::milliseconds(1000);
constexpr size_t kMaxLine = 512; // a longer "line" is dropped as bad
// The slowest pace a stream's interval between fixes counts for.
constexpr std::chrono::milliseconds kMaxPace{15000};

// A port number 1..65535, or 0 as well when `anyAllowed` (a port the system chooses).
bool ReadPort(const std::string& text, int& port, bool anyAllowed = false) {
    if (text.empty() || text.size() > 5) return false;
    port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        port = port * 10 + (c - '0');
    }
    return port >= (anyAllowed ? 0 : 1) && port <= 65535;
}

} // namespace

void SetLiveFixTimeout(std::chrono::milliseconds timeout) {
    liveTimeoutMs.store(timeout.count());
}

std::chrono::milliseconds LiveFixTimeout() {
    return std::chrono::milliseconds(liveTimeoutMs.load());
}

std::chrono::milliseconds SilenceAllowed(std::chrono::milliseconds interval) {
    if (interval.count() <= 0) return 2 * LiveFixTimeout();
    return std::max(LiveFixTimeout(), 2 * std::min(interval, kMaxPace));
}

NmeaLink::NmeaLink(Kind kind, std::string host, std::string port, int fd)
    : kind_(kind), host_(std::move(host)), port_(std::move(port)), fd_(fd) {}

std::unique_ptr<NmeaLink> NmeaLink::Open(const std::string& spec, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<NmeaLink> {
        if (error) *error = "cannot use " + spec + ": " + why;
        return nullptr;
    };
    int port = 0;
    if (spec == "-") return std::unique_ptr<NmeaLink>(new NmeaLink(Kind::Stdin, "", "", 0));
    if (spec == "script") return std::unique_ptr<NmeaLink>(new NmeaLink(Kind::Script, "", "", -1));
    if (spec.rfind("tcp:", 0) == 0) {
        const std::string rest = spec.substr(4);
        const size_t colon = rest.rfind(':');
        if (colon == std::string::npos || colon == 0 || !ReadPort(rest.substr(colon + 1), port))
            return fail("give tcp:HOST:PORT");
        return std::unique_ptr<NmeaLink>(
            new NmeaLink(Kind::Tcp, rest.substr(0, colon), rest.substr(colon + 1), -1));
    }
    if (spec.rfind("udp:", 0) == 0) {
        if (!ReadPort(spec.substr(4), port, true)) return fail("give udp:PORT");
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return fail(std::strerror(errno));
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_ANY);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        socklen_t length = sizeof addr;
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
            const std::string why = std::strerror(errno);
            close(fd);
            return fail(why);
        }
        const uint16_t bound = ntohs(addr.sin_port);
        auto link =
            std::unique_ptr<NmeaLink>(new NmeaLink(Kind::Udp, "", std::to_string(bound), fd));
        link->boundPort_ = bound;
        return link;
    }
    return fail("not a stream");
}

std::string NmeaLink::Spec() const {
    switch (kind_) {
    case Kind::Stdin: return "-";
    case Kind::Tcp: return "tcp:" + host_ + ":" + port_;
    case Kind::Udp: return "udp:" + port_;
    case Kind::Script: return "script";
    }
    return "";
}

NmeaLink::~NmeaLink() {
    Stop();
    if (fd_ > 0) close(fd_);
}

void NmeaLink::Start() {
    Stop();
    stop_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        newest_ = Newest{};
    }
    assembler_ = NmeaAssembler{};
    completed_.clear();
    interval_ = std::chrono::milliseconds(0);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.clear();
    }
    partial_.clear();
    haveFix_ = false;
    if (kind_ == Kind::Script) return; // the sentences are handed in
    thread_ = std::thread([this] { Run(); });
}

bool NmeaLink::Hand(const std::string& sentence) {
    if (kind_ != Kind::Script) return false;
    const std::string line = sentence + "\n";
    Feed(line.data(), line.size());
    return true;
}

std::chrono::steady_clock::time_point NmeaLink::Now() const {
    return kind_ == Kind::Script ? scriptNow_ : std::chrono::steady_clock::now();
}

void NmeaLink::Tick(std::chrono::milliseconds ms) {
    if (kind_ == Kind::Script) scriptNow_ += ms;
}

void NmeaLink::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (kind_ == Kind::Tcp) CloseStream();
}

NmeaLink::Newest NmeaLink::Take() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return newest_;
}

void NmeaLink::TakeFixes(std::vector<TrackFix>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

void NmeaLink::Publish(std::vector<TrackFix>& fixes, std::chrono::steady_clock::time_point now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!fixes.empty() && haveFix_)
        interval_ = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastFix_);
    newest_.interval = interval_;
    for (const TrackFix& fix : fixes) {
        ++newest_.serial;
        newest_.fix = fix;
        newest_.at = now;
        lastFix_ = now;
        haveFix_ = true;
        if (queued_.size() >= kMaxQueued) queued_.erase(queued_.begin());
        queued_.push_back(fix);
    }
    fixes.clear();
    newest_.counts = assembler_.Counts();
}

bool NmeaLink::Wait(std::chrono::milliseconds ms) {
    for (auto waited = std::chrono::milliseconds(0); waited < ms; waited += kPoll) {
        if (stop_) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return !stop_;
}

void NmeaLink::CloseStream() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool NmeaLink::Connect() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host_.c_str(), port_.c_str(), &hints, &found) != 0) return false;
    for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
        const int fd =
            socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            close(fd);
            continue;
        }
        // Wait for the connection, a little at a time so that a stop is seen.
        bool connected = false;
        for (int i = 0; i < 10 && !stop_; ++i) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, static_cast<int>(kPoll.count())) > 0) {
                int err = 0;
                socklen_t len = sizeof err;
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
                connected = err == 0;
                break;
            }
        }
        if (connected) {
            fd_ = fd;
        } else {
            close(fd);
        }
    }
    freeaddrinfo(found);
    return fd_ >= 0;
}

void NmeaLink::Feed(const char* data, size_t n) {
    const auto now = Now();
    // After a silence the stream may start again at any time (a restarted simulator).
    // (once: the fixes that follow must then keep their order again).
    if (haveFix_ && now - lastFix_ > SilenceAllowed(interval_)) {
        assembler_.Restart();
        haveFix_ = false;
        interval_ = std::chrono::milliseconds(0);
    }
    for (size_t i = 0; i < n; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r') {
            if (partial_.size() <= kMaxLine) partial_.push_back(c);
            continue;
        }
        if (partial_.empty()) continue;
        assembler_.Line(partial_, completed_);
        partial_.clear();
        lastLine_ = now;
        Publish(completed_, now);
    }
}

void NmeaLink::Run() {
    char buffer[4096];
    bool ended = false; // standard input reached its end
    while (!stop_) {
        if (kind_ == Kind::Tcp && fd_ < 0) {
            if (!Connect()) {
                if (!Wait(kReconnect)) break;
                continue;
            }
            partial_.clear();
            assembler_.Restart();
            std::lock_guard<std::mutex> lock(mutex_);
            newest_.connected = true;
        }
        if (ended) {
            Wait(kPoll);
            continue;
        }
        // While a group waits for more sentences, wake up when its quiet time is over.
        auto wait = kPoll;
        if (assembler_.Pending()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                lastLine_ + kGroupQuiet - std::chrono::steady_clock::now());
            wait = std::clamp(left, std::chrono::milliseconds(0), kPoll);
        }
        pollfd p{fd_, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(wait.count()));
        if (ready == 0 && assembler_.Pending()) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastLine_ >= kGroupQuiet) {
                assembler_.Quiet(completed_);
                Publish(completed_, now);
            }
        }
        if (ready <= 0) continue;
        const ssize_t got = kind_ == Kind::Udp ? recv(fd_, buffer, sizeof buffer, 0)
                                               : read(fd_, buffer, sizeof buffer);
        if (got > 0) {
            Feed(buffer, static_cast<size_t>(got));
            // A datagram ends its last line.
            if (kind_ == Kind::Udp) Feed("\n", 1);
            continue;
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        // The end of the stream, or an error.
        if (kind_ == Kind::Tcp) {
            CloseStream();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                newest_.connected = false;
            }
            if (!Wait(kReconnect)) break;
        } else if (kind_ == Kind::Stdin) {
            ended = true;
        }
    }
}
