#pragma once
// Things the game makes once and keeps between runs (synthesised sounds, baked navigation
// meshes), in the user's cache directory. An entry is found by its kind and key; what is read
// back is checked (a regular file no larger than its kind can hold, the key it was written
// under, its length and a checksum over every byte), and the kind checks the payload itself
// before using it. A damaged or foreign entry is removed with one line saying so and reads as
// missing, never as data, so the caller makes the thing again and writes it afresh.
//
// Writes go to a temporary file of a random name, created new in the entry's own folder
// without following links, then renamed into place: a reader or a second copy of the game sees
// the whole entry or none, and nothing outside the folder is ever opened for writing.
//
// No directory is set until the executable sets one: tests and tools make everything afresh.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::file_cache {

// $XDG_CACHE_HOME/hunt, or ~/.cache/hunt; empty when neither can be worked out.
std::string defaultDirectory();
// Empty: no disk cache.
void setDirectory(std::string dir);
std::string directory();
// Entries made when the game was built, installed with its data and only ever read: looked in
// when the cache directory has none under the kind and key. Empty: none.
void setShippedDirectory(std::string dir);
std::string shippedDirectory();

// The bytes stored under kind/key, at most `maxBytes` of them, from the cache directory or else
// the shipped one; nullopt when there are none or they were damaged (the file is removed then,
// with one line saying so; a shipped one is only reported).
std::optional<std::vector<unsigned char>> read(std::string_view kind, std::string_view key,
                                               size_t maxBytes);
// The caller found the payload read under kind/key unusable: the entry is removed (a shipped
// one only reported) and one line says so (with `why`), so that what is made next takes its
// place in the cache directory.
void discard(std::string_view kind, std::string_view key, std::string_view why);
// Where those lines go (default: the game's error report). Called from any thread, one at a
// time.
void setReport(std::function<void(const std::string&)> report);
// Stores the bytes under kind/key; false (and nothing left behind) when the disk refuses.
bool write(std::string_view kind, std::string_view key, const void* data, size_t bytes);
// The file an entry lives in (for tests that damage one).
std::string entryPath(std::string_view kind, std::string_view key);

// A fast 64-bit checksum of bytes (not for security: it catches damage, not forgery).
uint64_t checksum(const void* data, size_t bytes);

// Appends and reads back plain values for an entry's payload.
class Writer {
public:
    template <class T> void put(const T& v) { raw(&v, sizeof v); }
    void raw(const void* p, size_t n);
    const std::vector<unsigned char>& bytes() const { return out_; }

private:
    std::vector<unsigned char> out_;
};

class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& in) : in_(in) {}
    template <class T> bool get(T& v) { return raw(&v, sizeof v); }
    bool raw(void* p, size_t n);
    // A pointer to the next n bytes (skipped), or null when fewer are left.
    const unsigned char* take(size_t n);
    bool atEnd() const { return at_ == in_.size(); }

private:
    const std::vector<unsigned char>& in_;
    size_t at_ = 0;
};

} // namespace platform::file_cache
