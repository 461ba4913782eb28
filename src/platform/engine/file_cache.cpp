/*
 * Keeps entries on disk as one file each: a header, the key, then the payload. The kind picks the
 * folder and a hash of the key the file name, so write() and read() meet at the same path without
 * an index. write() fills a temporary file and renames it, while read() checks header, key, length
 * and checksum in turn and removes the file at the first mismatch. With no directory set, both
 * give up before touching the disk.
 */
#include "platform/engine/file_cache.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform::file_cache {

namespace {

constexpr char kMagic[8] = {'H', 'U', 'N', 'T', 'C', 'A', 'C', 'H'};
// read() removes an entry that carries another number, so raising this discards the old entries.
// It has to change whenever the header's layout does.
constexpr uint32_t kFormat = 1;

// Never destroyed: a worker may still be writing an entry while the process exits.
std::mutex& dirMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::string& dirValue() {
    static auto* d = new std::string;
    return *d;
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

// Temporary files left by a writer that was killed halfway ("<entry>.tmp-<pid>-<n>" of a pid
// no longer running) are removed, once a process, before its first write into a folder.
void sweepLeftovers(const fs::path& folder) {
    static auto* m = new std::mutex; // never destroyed, as the directory setting
    static auto* swept = new std::vector<std::string>;
    std::lock_guard lock(*m);
    if (std::find(swept->begin(), swept->end(), folder.string()) != swept->end()) return;
    // Noted before the listing, so a folder that cannot be listed is not tried again.
    swept->push_back(folder.string());
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::string name = e.path().filename().string();
        size_t at = name.find(".tmp-");
        if (at == std::string::npos) continue;
        // The number ends at the next dash: "ab.bin.tmp-1234-0" gives 1234.
        long pid = std::strtol(name.c_str() + at + 5, nullptr, 10);
        // Signal 0 sends nothing and only asks whether the process exists. Just ESRCH proves it
        // gone; a refusal for lack of rights means it still runs, and its file stays. A pid of 0
        // or less would address a process group, hence the first test.
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) fs::remove(e.path(), ec);
    }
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
    // A key may hold any characters, so its hash names the file. Two keys could share a hash,
    // which is why the entry also stores the key for read() to compare.
    return (fs::path(dir) / folderName(kind) / (hex(checksum(key.data(), key.size())) + ".bin"))
        .string();
}

std::optional<std::vector<unsigned char>> read(std::string_view kind, std::string_view key) {
    std::string path = entryPath(kind, key);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    auto damaged = [&]() -> std::optional<std::vector<unsigned char>> {
        in.close();
        std::error_code ec;
        fs::remove(path, ec);
        return std::nullopt;
    };
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return damaged();
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.format != kFormat ||
        h.keyBytes != key.size())
        return damaged();
    std::string storedKey(h.keyBytes, '\0');
    if (!in.read(storedKey.data(), std::streamsize(storedKey.size())) || storedKey != key)
        return damaged();
    // The length must be what is left of the file, before anything that large is allocated.
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    // A 10-byte key and a 100-byte payload need exactly 32 + 10 + 100 = 142 bytes. A damaged
    // length field fails here instead of asking for a huge buffer.
    if (ec || size != sizeof h + h.keyBytes + h.payloadBytes) return damaged();
    std::vector<unsigned char> payload(size_t(h.payloadBytes));
    if (!in.read(reinterpret_cast<char*>(payload.data()), std::streamsize(payload.size())))
        return damaged();
    if (checksum(payload.data(), payload.size()) != h.payloadSum) return damaged();
    return payload;
}

bool write(std::string_view kind, std::string_view key, const void* data, size_t bytes) {
    std::string path = entryPath(kind, key);
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Has to come after the folder is created, because each folder is swept only once.
    sweepLeftovers(fs::path(path).parent_path());
    // One temporary name per process and write, so concurrent writers never share one.
    static std::atomic<unsigned> serial{0};
    // The temporary file sits beside the entry, so the rename stays within one file system.
    std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.keyBytes = uint32_t(key.size());
    h.payloadBytes = bytes;
    h.payloadSum = checksum(data, bytes);
    bool ok = false;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        ok = bool(out);
        ok = ok && out.write(reinterpret_cast<const char*>(&h), sizeof h);
        ok = ok && out.write(key.data(), std::streamsize(key.size()));
        ok = ok && out.write(static_cast<const char*>(data), std::streamsize(bytes));
        // Closing flushes what is still buffered, so a full disk may show only now. The state is
        // therefore tested once more before the rename.
        out.close();
        ok = ok && !out.fail();
    }
    // Replaces an older entry under the same name in one step.
    if (ok) fs::rename(tmp, path, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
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
