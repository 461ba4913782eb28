#include "platform/host/device_id.h"

#include <fstream>
#include <random>
#include <sstream>

namespace hunt {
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
    return saveFile.parent_path() / "device-id";
}

bool isDeviceIdentifier(const std::string& t) {
    if (t.size() != 32) return false;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string deviceIdentifier(const std::filesystem::path& saveFile,
                             const std::function<void(const std::string&)>& report) {
    const auto path = deviceIdFile(saveFile);
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string kept = text.str();
        while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) kept.pop_back();
        if (in && isDeviceIdentifier(kept)) return kept;
        report("device identifier file " + path.string() +
               " is damaged (expected 32 hex digits); a new identifier replaces it");
    }
    std::string id = makeIdentifier();
    if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << id << '\n';
    out.close();
    if (!out)
        report("device identifier file " + path.string() +
               " cannot be written; this run uses an identifier that will not be kept");
    return id;
}

} // namespace hunt
