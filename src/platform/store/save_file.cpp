/*
 * Turns a path into a locked descriptor and classifies the file behind it. claim runs checkFolder
 * first, then opens, re-checks and locks; the descriptor it returns is the lock, so the caller
 * keeps it open while using the file, passes it to identify, and ends with release. Failures
 * travel back through fail, which fills the caller's optional message.
 */
#include "platform/store/save_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform::save_file {

namespace {

// Returns false so a bool caller can return it directly; claim appends ", -1" to turn the same
// call into its own failure value.
bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// Makes the missing folders of `dir` one by one, each readable by the user alone.
bool makeFolders(const fs::path& dir, std::string* error) {
    std::vector<fs::path> missing;
    std::error_code ec;
    // Collects from the deepest folder upwards: with only /a present, /a/b/c gives /a/b/c, then
    // /a/b. A relative path ends at an empty parent.
    for (fs::path p = dir; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        // The root is its own parent, so without this the walk would not end.
        if (p == p.parent_path()) break;
    }
    // Outermost first, since mkdir needs the parent; EEXIST is accepted because another process
    // may have made the folder meanwhile.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            return fail(error, "cannot create the save directory " + it->string() + ": " +
                                   std::strerror(errno));
    return true;
}

bool checkFolder(const std::string& path, Folder folder, std::string* error) {
    fs::path dir = fs::path(path).parent_path();
    // A bare file name has no parent part and means the current directory.
    if (dir.empty()) dir = ".";
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return fail(error, "the save path " + path + " is a directory, not a file");
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec))
        return fail(error, "the save path " + path + " is not a regular file");
    if (folder == Folder::Create && !makeFolders(dir, error)) return false;
    // exists follows links, so a dangling symlink is let through here and reported below as not a
    // directory.
    if (!fs::exists(dir, ec) && !fs::is_symlink(dir, ec))
        return fail(error, "the save directory " + dir.string() +
                               " does not exist; create it first or choose another save file");
    if (!fs::is_directory(dir, ec))
        return fail(error, "the save directory " + dir.string() + " is not a directory");
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return fail(error, "cannot write to the save directory " + dir.string() + ": " +
                               std::strerror(errno));
    return true;
}

} // namespace

int claim(const std::string& path, Folder folder, std::string* error) {
    if (path.empty()) return fail(error, "no save file path was given"), -1;
    if (!checkFolder(path, folder, error)) return -1;
    // Without blocking: a FIFO or a device at that name must not hold the start.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0)
        return fail(error, "cannot open the save file " + path + ": " + std::strerror(errno)), -1;
    // Checked again on the open descriptor, because the path may have changed since checkFolder
    // looked.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(error, "the save path " + path + " is not a regular file"), -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // flock, not fcntl: SQLite's own byte-range locks on the same file are fcntl locks, which
    // this neither meets nor drops; and a second open in this process is refused as well.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may overwrite errno.
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return fail(error, "another copy of the game is already running with the save file " +
                                   path + "; close that copy first, or choose another save file"),
                   -1;
        return fail(error, "cannot lock the save file " + path + ": " + std::strerror(err)), -1;
    }
    return fd;
}

// Call after SQLite has closed the file: closing any descriptor of it drops this process's fcntl
// locks on it.
void release(int fd) {
    if (fd >= 0) ::close(fd); // the lock goes with the last descriptor of this open
}

Kind identify(int fd) {
    unsigned char head[100];
    ssize_t n = ::pread(fd, head, sizeof head, 0);
    if (n == 0) return Kind::Empty;
    static const char kSqlite[] = "SQLite format 3";
    // Sixteen bytes: the 15 characters and their terminating zero. A failed read (-1) also ends
    // here.
    if (n < 16 || std::memcmp(head, kSqlite, 16) != 0) return Kind::NotSqlite;
    // The application id fills bytes 68 to 71, big-endian, so at least 72 bytes are needed.
    if (n < 72) return Kind::OtherSqlite;
    uint32_t id = uint32_t(head[68]) << 24 | uint32_t(head[69]) << 16 | uint32_t(head[70]) << 8 |
                  uint32_t(head[71]);
    return id == uint32_t(kApplicationId) ? Kind::Ours : Kind::OtherSqlite;
}

} // namespace platform::save_file
