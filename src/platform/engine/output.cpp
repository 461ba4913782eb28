#include "platform/engine/output.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace platform::output {

namespace {

// 0 while the process runs; then the monotonic time (ns) after which no write waits.
std::atomic<int64_t> deadline{0};

int64_t nowNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t); // async-signal-safe, unlike the chrono clocks' calls
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// One writer at a time per process, so that lines from two threads do not interleave.
std::mutex& writing() {
    static auto* m = new std::mutex; // never destroyed: a worker may still report at exit
    return *m;
}

// A pipe that reports room takes this much without blocking.
constexpr size_t kChunk = 4096;

} // namespace

void hurry() {
    int64_t expected = 0;
    deadline.compare_exchange_strong(expected, nowNs() + int64_t(kHurrySeconds * 1e9));
}

void write(int fd, std::string_view text) {
    std::lock_guard lock(writing());
    while (!text.empty()) {
        const int64_t end = deadline.load();
        int waitMs = 50; // while running: wait on, looking up now and then for a hurry
        if (end != 0) waitMs = int(std::max<int64_t>(0, (end - nowNs()) / 1000000));
        pollfd p{fd, POLLOUT, 0};
        int ready = ::poll(&p, 1, waitMs);
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) {
            if (end != 0 && nowNs() >= end) return; // ending: what is left is dropped
            continue;
        }
        if (p.revents & (POLLERR | POLLNVAL)) return;
        ssize_t put = ::write(fd, text.data(), std::min(text.size(), kChunk));
        if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (put <= 0) return; // a closed reader or a broken descriptor: nobody to tell
        text.remove_prefix(size_t(put));
    }
}

LineBuffer::int_type LineBuffer::overflow(int_type c) {
    drain();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        if (c == '\n') drain();
    }
    return traits_type::not_eof(c);
}

std::streamsize LineBuffer::xsputn(const char* s, std::streamsize n) {
    for (std::streamsize i = 0; i < n; ++i) {
        if (pptr() == epptr()) drain();
        *pptr() = s[i];
        pbump(1);
    }
    if (n > 0 && std::memchr(s, '\n', size_t(n))) drain();
    return n;
}

int LineBuffer::sync() {
    drain();
    return 0;
}

void LineBuffer::drain() {
    if (pptr() > pbase()) write(fd_, std::string_view(pbase(), size_t(pptr() - pbase())));
    setp(buffer_, buffer_ + sizeof buffer_);
}

} // namespace platform::output
