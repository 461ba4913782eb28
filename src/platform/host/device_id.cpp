#include "platform/host/device_id.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

namespace platform {
namespace {

std::string makeIdentifier() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device rd;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        uint32_t word = rd();
        for (int j = 0; j < 4; ++j) {
            id += kHex[(word >> 4) & 15];
            id += kHex[word & 15];
            word >>= 8;
        }
    }
    return id;
}

} // namespace

std::filesystem::path deviceIdFile(const std::filesystem::path& saveFile) {
    // Named after the save, as its lock file is: a plain "device-id" beside a save chosen
    // with --save may well be somebody else's file.
    return saveFile.parent_path() / (saveFile.filename().string() + ".device-id");
}

bool isDeviceIdentifier(const std::string& t) {
    if (t.size() != 32) return false;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

namespace {
// The identifier a file holds, or empty.
std::string readIdentifier(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string kept = text.str();
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) kept.pop_back();
    return in && isDeviceIdentifier(kept) ? kept : std::string();
}

// Writes the identifier under a name of its own, then links it into place: the link fails
// rather than replace a file that appeared meanwhile, so nothing is ever written over.
bool keep(const std::filesystem::path& path, const std::string& id) {
#ifdef __EMSCRIPTEN__
    // A browser's file system has no links; there the page lets one game at a time at the save
    // (a lock of the page's), so creating the file itself, exclusively, writes over nothing.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string line = id + "\n";
    bool ok = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    return ::close(fd) == 0 && ok;
#else
    const std::string temp = path.string() + ".new-" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string line = id + "\n";
    bool ok = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::link(temp.c_str(), path.c_str()) == 0;
    ::unlink(temp.c_str());
    return ok;
#endif
}
} // namespace

std::string deviceIdentifier(const std::filesystem::path& saveFile,
                             const std::function<void(const std::string&)>& report) {
    const auto path = deviceIdFile(saveFile);
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        if (std::string kept = readIdentifier(path); !kept.empty()) return kept;
        if (std::filesystem::file_size(path, ec) != 0 || ec) {
            report("device identifier file " + path.string() +
                   " holds something else (expected 32 hex digits); it is left as it is and "
                   "this run uses an identifier that will not be kept");
            return makeIdentifier();
        }
        std::filesystem::remove(path, ec); // empty: nothing of anybody's to keep
    }
    // Installs from before kept it as "device-id": taken over (that file is left alone) when it
    // holds one, so the installation keeps its identity.
    std::string id = readIdentifier(saveFile.parent_path() / "device-id");
    if (id.empty()) id = makeIdentifier();
    if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path(), ec);
    if (!keep(path, id))
        report("device identifier file " + path.string() +
               " cannot be written; this run uses an identifier that will not be kept");
    return id;
}

} // namespace platform
