// The write-ahead log is copied into the file by the checkpoint thread, never inside a commit.
#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <thread>

#include "store_fixture.h"

namespace hunt::test {
namespace {

// Reads a key's integer straight from the main file, ignoring any log beside it: what a
// checkpoint has copied and nothing else.
std::optional<long long> intInMainFileOnly(const std::string& path, const std::string& key) {
    std::string copy = path + ".copy";
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    std::optional<long long> out;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT ival FROM kv WHERE key = ?1", -1, &q, nullptr);
        sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (q && sqlite3_step(q) == SQLITE_ROW) out = sqlite3_column_int64(q, 0);
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    std::filesystem::remove(copy);
    return out;
}

TEST_F(StoreTest, CommitsOnlyAppendAndAQuietMomentCopiesTheLogIntoTheFile) {
    auto s = openStore();
    // Fewer pages than the size that asks for a copy by itself: every commit only appends.
    int last = 0;
    for (int i = 1; i < Store::kCheckpointPages / 2; ++i) {
        s->setInt("Score", i);
        s->endFrame();
        EXPECT_GT(s->logPages(), last) << "frame " << i << ": the log grows, nothing copied";
        last = s->logPages();
    }
    EXPECT_EQ(intInMainFileOnly(path, "Score"), std::nullopt) << "all of it still in the log";

    s->checkpoint(true);
    EXPECT_EQ(intInMainFileOnly(path, "Score"), Store::kCheckpointPages / 2 - 1);
    // Copied whole, the log starts over at the next commit.
    s->setInt("Score", 1000);
    s->endFrame();
    EXPECT_LE(s->logPages(), 2);
    EXPECT_TRUE(reports.empty());
}

TEST_F(StoreTest, ALogPastItsSizeIsCopiedWithoutAQuietMoment) {
    auto s = openStore();
    int i = 0;
    while (s->logPages() < Store::kCheckpointPages) {
        s->setInt("Score", ++i);
        s->endFrame();
    }
    // The commit that crossed the size asked the checkpoint thread; nobody waits for it here.
    const int copied = i;
    std::optional<long long> inFile;
    for (int tries = 0; tries < 1000 && inFile != copied; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        inFile = intInMainFileOnly(path, "Score");
    }
    EXPECT_EQ(inFile, copied);
    // Once the copy has finished (it may still be syncing the file), a commit starts the log
    // over instead of growing it.
    bool restarted = false;
    for (int tries = 0; tries < 200 && !restarted; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        s->setInt("Score", ++i);
        s->endFrame();
        restarted = s->logPages() <= 2;
    }
    EXPECT_TRUE(restarted) << s->logPages() << " pages";
    s.reset();
    EXPECT_EQ(openStore()->getInt("Score"), i);
    EXPECT_TRUE(reports.empty());
}

} // namespace
} // namespace hunt::test
