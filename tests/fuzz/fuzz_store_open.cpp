// Arbitrary bytes as the save file: opening never crashes; a damaged save is kept beside the
// original, another program's database is refused untouched, and the store that opens reads
// and writes normally.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/store/store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("hunt-fuzz-store-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path file = dir / "save.db";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::string error;
    std::string reported;
    auto store = platform::Store::open(file.string(), &error,
                                       [&](const std::string& m) { reported += m + "\n"; });
    if (!store) {
        if (error.empty()) {
            std::fprintf(stderr, "open failed without a message\n");
            std::abort();
        }
        // Another program's database is refused untouched.
        if (error.find("another program") != std::string::npos) {
            std::ifstream in(file, std::ios::binary);
            std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (now != std::string(reinterpret_cast<const char*>(data), size)) {
                std::fprintf(stderr, "a refused file was changed: %s\n", error.c_str());
                std::abort();
            }
        }
        return 0;
    }
    // Whatever the file held, the store must work now.
    store->getInt("ZL2");
    store->getText("Animal");
    store->setInt("ZL2", 1);
    store->setText("Animal", "Zebra");
    store->setFloat("CurVol", 0.5f);
    store->endFrame();
    store->flush();
    if (store->getInt("ZL2") != 1 || store->getText("Animal") != "Zebra") {
        std::fprintf(stderr, "store lost a write after opening fuzzed bytes\n");
        std::abort();
    }
    store->close();
    // The bytes were kept somewhere when the file was set aside.
    if (!reported.empty()) {
        bool kept = false;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".damaged-") != std::string::npos) kept = true;
        if (!kept) {
            std::fprintf(stderr, "reported a damaged file but kept no copy: %s\n",
                         reported.c_str());
            std::abort();
        }
    }
    auto again = platform::Store::open(file.string(), &error);
    if (!again || again->getInt("ZL2") != 1) {
        std::fprintf(stderr, "a committed key did not survive a reopen\n");
        std::abort();
    }
    return 0;
}
