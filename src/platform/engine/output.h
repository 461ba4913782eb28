#pragma once
// The process's own standard output and error, written so that a reader who stops reading can
// slow the game but never hold its end: a write waits while the pipe is full, and once the
// process is ending (a stop signal, the watchdog) it waits only a moment more, then drops what
// cannot be written. Everything the game prints goes through here.
#include <streambuf>
#include <string_view>

namespace platform::output {

// Writes all of `text` to the descriptor, waiting as long as the reader needs while the
// process runs; after hurry(), only until a short while after that call.
void write(int fd, std::string_view text);
// The process is ending: no write waits past kHurrySeconds from now. Safe in a signal handler.
void hurry();
inline constexpr double kHurrySeconds = 0.2;

// A stream buffer over a descriptor through write(): lines go out as they end (and on flush).
class LineBuffer : public std::streambuf {
public:
    explicit LineBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    ~LineBuffer() override { sync(); }
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    void drain();
    int fd_;
    char buffer_[4096];
};

} // namespace platform::output
