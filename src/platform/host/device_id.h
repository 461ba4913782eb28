#pragma once
// The device's unique identifier off Android: a random identifier made on first use and kept
// in a file next to the save, so that one installation keeps one identity.
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// The file that holds the identifier for a given save file.
std::filesystem::path deviceIdFile(const std::filesystem::path& saveFile);

// Reads the identifier kept beside `saveFile`, making (and keeping) a new one when there is
// none. A file there holding anything else is never written over: it is reported and the run
// gets an identifier that is not kept. Trouble is told to `report`; an identifier is returned
// in every case, kept or not.
std::string deviceIdentifier(const std::filesystem::path& saveFile,
                             const std::function<void(const std::string&)>& report);

// 32 lower-case hex digits.
bool isDeviceIdentifier(const std::string& text);

} // namespace platform
