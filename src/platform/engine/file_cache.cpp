#include "platform/engine/file_cache.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/log.h"

namespace fs = std::filesystem;

namespace platform::file_cache {

namespace {

constexpr char kMagic[8] = {'H', 'U', 'N', 'T', 'C', 'A', 'C', 'H'};
constexpr uint32_t kFormat = 1;
// Longer keys are no key of ours.
constexpr uint32_t kMaxKeyBytes = 4096;

// Never destroyed: a worker may still be writing an entry while the process exits.
std::mutex& dirMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::string& dirValue() {
    static auto* d = new std::string;
    return *d;
}
std::string& shippedValue() {
    static auto* d = new std::string;
    return *d;
}
struct Reporting {
    std::mutex mutex;
    std::function<void(const std::string&)> report;
};
Reporting& reporting() {
    static auto* r = new Reporting;
    return *r;
}

// Written and read as raw memory, so the order and size of the fields are the file format.
struct Header {
    char magic[8];
    uint32_t format;
    uint32_t keyBytes;
    uint64_t payloadBytes;
    uint64_t payloadSum;
};

std::string hex(uint64_t v) {
    static const char* digits = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[size_t(i)] = digits[v & 15];
    return s;
}

// Only letters, digits, '-' and '_' in a folder name.
std::string folderName(std::string_view kind) {
    std::string out;
    for (char c : kind) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_';
        // Slashes and dots are replaced too, so "../x" becomes "___x" and cannot lead out of the
        // cache directory.
        out += plain ? c : '_';
    }
    return out.empty() ? "misc" : out;
}

std::string fileName(std::string_view key) {
    return hex(checksum(key.data(), key.size())) + ".bin";
}

// A descriptor closed when it goes.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// The kind's folder inside a cache directory, opened without following a link at its name
// (the directory itself may be a link the user made); made when `make` and missing.
int openFolderIn(const std::string& dir, std::string_view kind, bool make) {
    if (dir.empty()) return -1;
    if (make) {
        std::error_code ec;
        fs::create_directories(dir, ec);
    }
    Fd top(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (top.fd < 0) return -1;
    const std::string name = folderName(kind);
    if (make) ::mkdirat(top.fd, name.c_str(), 0700);
    return ::openat(top.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int openFolder(std::string_view kind, bool make) {
    return openFolderIn(directory(), kind, make);
}

void say(const std::string& line) {
    Reporting& r = reporting();
    std::lock_guard lock(r.mutex);
    if (r.report)
        r.report(line);
    else
        reportError(line);
}

// A bad shipped entry is left as it is (the installed data is not the game's to change).
void reportShipped(std::string_view kind, std::string_view key, std::string_view why) {
    say("the shipped " + std::string(kind) + " " +
        (fs::path(shippedDirectory()) / folderName(kind) / fileName(key)).string() +
        " was unusable (" + std::string(why) + "); it is made again");
}

// Removes a bad entry (whatever it is: a file, a link, a FIFO, an empty folder) and says so.
void drop(int folder, std::string_view kind, std::string_view key, std::string_view why) {
    const std::string name = fileName(key);
    if (::unlinkat(folder, name.c_str(), 0) != 0 && errno == EISDIR)
        ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    say("the cached " + std::string(kind) + " " +
        (fs::path(directory()) / folderName(kind) / name).string() + " was unusable (" +
        std::string(why) + "); it is removed and made again");
}

bool readAll(int fd, void* into, size_t n) {
    auto* p = static_cast<unsigned char*>(into);
    while (n > 0) {
        ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

bool writeAll(int fd, const void* from, size_t n) {
    const auto* p = static_cast<const unsigned char*>(from);
    while (n > 0) {
        ssize_t put = ::write(fd, p, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        n -= size_t(put);
    }
    return true;
}

// Temporary files left by a writer that was killed halfway ("<entry>.tmp-<pid>-<random>" of a
// pid no longer running) are removed, once a process, before its first write into a folder.
void sweepLeftovers(int folder, const std::string& kind) {
    static auto* m = new std::mutex; // never destroyed, as the directory setting
    static auto* swept = new std::vector<std::string>;
    std::lock_guard lock(*m);
    const std::string where = directory() + "/" + kind;
    if (std::find(swept->begin(), swept->end(), where) != swept->end()) return;
    swept->push_back(where);
    int listed = ::dup(folder);
    if (listed < 0) return;
    DIR* d = ::fdopendir(listed);
    if (!d) {
        ::close(listed);
        return;
    }
    std::vector<std::string> dead;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        size_t at = name.find(".tmp-");
        if (at == std::string::npos) continue;
        long pid = std::strtol(name.c_str() + at + 5, nullptr, 10);
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) dead.push_back(name);
    }
    ::closedir(d);
    for (const std::string& name : dead) ::unlinkat(folder, name.c_str(), 0);
}

std::string randomPart() {
    static std::mutex m;
    static auto* device = new std::random_device; // never destroyed, as the directory setting
    std::lock_guard lock(m);
    return hex(uint64_t((*device)()) << 32 | (*device)());
}

} // namespace

std::string defaultDirectory() {
    // Relative values of the variable are to be ignored.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        return (fs::path(xdg) / "hunt").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".cache" / "hunt").string();
    return {};
}

void setDirectory(std::string dir) {
    std::lock_guard lock(dirMutex());
    dirValue() = std::move(dir);
}

std::string directory() {
    std::lock_guard lock(dirMutex());
    return dirValue();
}

void setShippedDirectory(std::string dir) {
    std::lock_guard lock(dirMutex());
    shippedValue() = std::move(dir);
}

std::string shippedDirectory() {
    std::lock_guard lock(dirMutex());
    return shippedValue();
}

void setReport(std::function<void(const std::string&)> report) {
    Reporting& r = reporting();
    std::lock_guard lock(r.mutex);
    r.report = std::move(report);
}

uint64_t checksum(const void* data, size_t bytes) {
    // Eight bytes a step, each step mixed by a multiply and a shift; the tail byte by byte.
    const auto* p = static_cast<const unsigned char*>(data);
    // The length goes into the starting value, so blocks of zeros of different lengths do not
    // start out alike.
    uint64_t h = 0x9e3779b97f4a7c15ull ^ (uint64_t(bytes) * 0xff51afd7ed558ccdull);
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t w;
        // Copied rather than read through a cast pointer, since the data need not be aligned for a
        // 64-bit load.
        std::memcpy(&w, p + i, 8);
        h ^= w * 0x87c37b91114253d5ull;
        h = (h << 31 | h >> 33) * 0x4cf5ad432745937full;
    }
    // 13 bytes take one step of eight above and five single ones here.
    for (; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

std::string entryPath(std::string_view kind, std::string_view key) {
    std::string dir = directory();
    if (dir.empty()) return {};
    return (fs::path(dir) / folderName(kind) / fileName(key)).string();
}

namespace {

// An entry of one directory; `shipped` ones are reported when bad, never removed.
std::optional<std::vector<unsigned char>> readIn(const std::string& dir, bool shipped,
                                                 std::string_view kind, std::string_view key,
                                                 size_t maxBytes) {
    Fd folder(openFolderIn(dir, kind, false));
    if (folder.fd < 0) return std::nullopt;
    const std::string name = fileName(key);
    // Never a link, and never waiting: a FIFO or a device at the name is refused below.
    Fd in(::openat(folder.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    auto damaged = [&](std::string_view why) -> std::optional<std::vector<unsigned char>> {
        if (shipped)
            reportShipped(kind, key, why);
        else
            drop(folder.fd, kind, key, why);
        return std::nullopt;
    };
    if (in.fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        return damaged(std::string("cannot be opened: ") + std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return damaged("not a regular file");
    ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
    // What the file's size allows is checked before anything that large is allocated.
    const uint64_t size = uint64_t(st.st_size);
    if (size > sizeof(Header) + kMaxKeyBytes + maxBytes) return damaged("larger than it can be");
    Header h{};
    if (!readAll(in.fd, &h, sizeof h)) return damaged("cut short");
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.format != kFormat)
        return damaged("not a cache file of this version");
    if (h.keyBytes != key.size() || h.payloadBytes > maxBytes ||
        size != sizeof h + h.keyBytes + h.payloadBytes)
        return damaged("its length does not match");
    std::string storedKey(h.keyBytes, '\0');
    if (!readAll(in.fd, storedKey.data(), storedKey.size()) || storedKey != key)
        return damaged("written under another key");
    std::vector<unsigned char> payload(size_t(h.payloadBytes));
    if (!readAll(in.fd, payload.data(), payload.size())) return damaged("cut short");
    if (checksum(payload.data(), payload.size()) != h.payloadSum)
        return damaged("its checksum does not match");
    return payload;
}

} // namespace

std::optional<std::vector<unsigned char>> read(std::string_view kind, std::string_view key,
                                               size_t maxBytes) {
    if (auto got = readIn(directory(), false, kind, key, maxBytes)) return got;
    return readIn(shippedDirectory(), true, kind, key, maxBytes);
}

void discard(std::string_view kind, std::string_view key, std::string_view why) {
    // The entry read was the cache directory's unless only the shipped one has it.
    Fd folder(openFolder(kind, false));
    const std::string name = fileName(key);
    const bool shipped =
        !shippedDirectory().empty() &&
        (folder.fd < 0 || ::faccessat(folder.fd, name.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0);
    if (shipped)
        reportShipped(kind, key, why);
    else if (folder.fd >= 0)
        drop(folder.fd, kind, key, why);
}

bool write(std::string_view kind, std::string_view key, const void* data, size_t bytes) {
    if (key.size() > kMaxKeyBytes) return false;
    Fd folder(openFolder(kind, true));
    if (folder.fd < 0) return false;
    sweepLeftovers(folder.fd, folderName(kind));
    const std::string name = fileName(key);
    // A name nobody can guess, made new: a link or file planted there makes the open fail.
    const std::string tmp = name + ".tmp-" + std::to_string(::getpid()) + "-" + randomPart();
    Fd out(::openat(folder.fd, tmp.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    if (out.fd < 0) return false;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.keyBytes = uint32_t(key.size());
    h.payloadBytes = bytes;
    h.payloadSum = checksum(data, bytes);
    bool ok = writeAll(out.fd, &h, sizeof h) && writeAll(out.fd, key.data(), key.size()) &&
              writeAll(out.fd, data, bytes);
    ok = ::close(out.fd) == 0 && ok;
    out.fd = -1;
    ok = ok && ::renameat(folder.fd, tmp.c_str(), folder.fd, name.c_str()) == 0;
    if (!ok) ::unlinkat(folder.fd, tmp.c_str(), 0);
    return ok;
}

void Writer::raw(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    out_.insert(out_.end(), b, b + n);
}

bool Reader::raw(void* p, size_t n) {
    const unsigned char* from = take(n);
    if (!from) return false;
    std::memcpy(p, from, n);
    return true;
}

const unsigned char* Reader::take(size_t n) {
    // Compared with what is left, not as at_ + n, which could wrap for a huge n. On failure the
    // position stays put.
    if (in_.size() - at_ < n) return nullptr;
    const unsigned char* p = in_.data() + at_;
    at_ += n;
    return p;
}

} // namespace platform::file_cache
