// Damaged saves of this game are kept aside; any other file is refused and left alone;
// unreadable rows are reported.
#include <algorithm>
#include <cctype>
#include <random>

#include <sys/stat.h>

#include <sqlite3.h>

#include "store_fixture.h"

namespace hunt::test {
namespace {

// Works on the file through a plain connection, past the store and its checks. The file is created
// if missing, and sql may hold several statements separated by semicolons.
void rawExec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The same seed gives the same bytes on every run and platform, as the sequence of mt19937 is
// fixed by the standard. Each draw keeps only its lowest byte.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

class StoreDamageTest : public StoreTest {
protected:
    // The path + ".damaged-YYYYmmdd-HHMMSS[-n]" that a message names, or "".
    std::string asideNamedIn(const std::string& msg) const {
        const std::string head = path + ".damaged-";
        size_t at = msg.find(head);
        if (at == std::string::npos) return "";
        size_t end = at + head.size();
        // Collects digits and dashes from the end of the prefix on; the shape of the stamp is
        // checked afterwards. The cast is needed because isdigit is undefined for negative char
        // values.
        while (end < msg.size() &&
               (std::isdigit(static_cast<unsigned char>(msg[end])) || msg[end] == '-'))
            ++end;
        std::string stamp = msg.substr(at + head.size(), end - at - head.size());
        // Eight digits, a dash and six digits make 15 characters, with the dash at index 8.
        if (stamp.size() < 15 || stamp[8] != '-') return "";
        for (size_t n = 0; n < 15; ++n)
            if (n != 8 && !std::isdigit(static_cast<unsigned char>(stamp[n]))) return "";
        // Anything beyond 15 characters must be a dash with something after it: a stamp ending in
        // "-2" (17 long) passes, a bare trailing dash (16 long) does not.
        if (stamp.size() > 15 && (stamp[15] != '-' || stamp.size() == 16)) return "";
        return msg.substr(at, end - at);
    }

    // A real save with a few values, fully checkpointed into the main file.
    std::string validSaveBytes() {
        auto s = openStore();
        // Fifty texts of 60 bytes push the file past a single page, so the tests have a page
        // beyond the first to damage.
        for (int n = 0; n < 50; ++n) s->setText("key" + std::to_string(n), std::string(60, 'v'));
        s->close();
        return readFile(path);
    }

    // Opens the damaged file in place and checks that it was kept, reported and replaced.
    void expectKeptAside(const std::string& label, const std::string& original) {
        // Drops what earlier cases reported, so the count below belongs to this opening alone.
        reports.clear();
        auto s = openStore();
        ASSERT_TRUE(s) << label;
        EXPECT_TRUE(s->entries().empty()) << label;
        ASSERT_EQ(reports.size(), 1u) << label;
        const std::string& msg = reports[0];
        const std::string aside = asideNamedIn(msg);
        ASSERT_FALSE(aside.empty()) << label << ": " << msg;
        // The space after the path matters: the name of the kept file begins with the same path,
        // so without it that name alone would satisfy the search.
        EXPECT_NE(msg.find(path + " "), std::string::npos) << label << ": " << msg;
        // Kept byte for byte, so the attempt to open the file changed nothing in it.
        EXPECT_EQ(readFile(aside), original) << label;

        // The new file works and keeps its values.
        s->setInt("ZL2", 1);
        s->close();
        reports.clear();
        auto again = openStore();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->getInt("ZL2"), 1) << label;
        // Opening the replacement a second time is silent: the damage is reported once, not at
        // every start.
        EXPECT_TRUE(reports.empty()) << label;
        again->close();
        // Both files go, so the next case starts in an empty folder and cannot find this one's
        // leftovers.
        std::filesystem::remove(aside);
        std::filesystem::remove(path);
    }
};

TEST_F(StoreDamageTest, DamagedSavesAreKeptAsideAndTheGameStartsWithDefaults) {
    const std::string valid = validSaveBytes();
    // At least two pages of 4096 bytes, as the damage below reaches into the second.
    ASSERT_GE(valid.size(), 8192u);
    std::string pageTwoDamaged = valid;
    // The second page starts at offset 4096. Bytes 8 to 199 of it are overwritten, while the first
    // page with the file header stays whole.
    std::fill(pageTwoDamaged.begin() + 4096 + 8, pageTwoDamaged.begin() + 4096 + 200, '\x7f');
    // 100 bytes is the length of the SQLite file header. It is enough to tell the file for a save
    // of this game, so it is kept aside and not refused.
    std::string headerOnly = valid.substr(0, 100);
    std::string badHeader = valid;
    badHeader[16] = '\x03'; // page size 0x0300: not a power of two
    // Half of a whole number of pages plus 100 never falls on a page boundary, so the cut goes
    // through a page: 8192 bytes would become 4196.
    std::string halfFile = valid.substr(0, valid.size() / 2 + 100);

    struct Case {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"damaged table page", pageTwoDamaged},
        {"header only", headerOnly},
        {"bad header", badHeader},
        {"cut short", halfFile},
    };
    for (const Case& c : cases) {
        writeFile(path, c.bytes);
        expectKeptAside(c.label, c.bytes);
    }
}

TEST_F(StoreDamageTest, SomeoneElsesDatabaseIsRefusedAndLeftWhereItIs) {
    rawExec(path, "CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT);"
                  "INSERT INTO photos(name) VALUES('beach')");
    const std::string before = readFile(path);
    std::string error;
    // Opened directly, since a refusal is expected here and its error text is needed.
    auto s = Store::open(path, &error, [this](const std::string& m) { reports.push_back(m); });
    EXPECT_EQ(s, nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("another program"), std::string::npos) << error;
    EXPECT_EQ(readFile(path), before) << "not written into";
    // Everything found in the folder is listed. SQLite's own side files would show up here as well
    // as a copy moved aside.
    std::vector<std::string> beside;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        beside.push_back(e.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{std::filesystem::path(path).filename().string()})
        << "nothing moved aside, no lock or log left beside it";
}

// Whatever it is, a file that is not a save of this game is nobody's to move or replace.
TEST_F(StoreDamageTest, FilesThatAreNotSavesAreRefusedAndLeftUntouched) {
    // Built under another name and removed once its bytes are read, as each case below expects
    // save.db to be alone in the folder.
    rawExec((dir / "photos.db").string(), "CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT);"
                                          "INSERT INTO photos(name) VALUES('beach')");
    std::string photos = readFile((dir / "photos.db").string());
    std::filesystem::remove(dir / "photos.db");
    std::string photosDamaged = photos;
    // The 100-byte header is left as it was and everything after it is overwritten. It still looks
    // like an SQLite file, but its tables can no longer be read to say whose it is, hence the
    // different message.
    std::fill(photosDamaged.begin() + 100, photosDamaged.end(), '\x55');
    struct Case {
        const char* label;
        std::string bytes;
        // Words that the error must contain.
        const char* said;
    } cases[] = {
        {"text", "These are notes, not a save file.\n", "not a save file of this game"},
        {"random bytes", randomBytes(8192, 1), "not a save file of this game"},
        {"a picture", std::string("\x89PNG\r\n\x1a\n", 8) + randomBytes(500, 2),
         "not a save file of this game"},
        {"one byte", "x", "not a save file of this game"},
        {"another program's database", photos, "another program"},
        {"another program's damaged database", photosDamaged, "not a save file of this game"},
    };
    for (const Case& c : cases) {
        writeFile(path, c.bytes);
        std::string error;
        reports.clear();
        auto s = Store::open(path, &error, [this](const std::string& m) { reports.push_back(m); });
        EXPECT_EQ(s, nullptr) << c.label;
        EXPECT_NE(error.find(path), std::string::npos) << c.label << ": " << error;
        EXPECT_NE(error.find(c.said), std::string::npos) << c.label << ": " << error;
        // gtest evaluates the streamed part only when the check fails, so reports[0] is read only
        // if there is one.
        EXPECT_TRUE(reports.empty()) << c.label << ": " << reports[0];
        EXPECT_EQ(readFile(path), c.bytes) << c.label << ": written into";
        std::vector<std::string> beside;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            beside.push_back(e.path().filename().string());
        EXPECT_EQ(beside, std::vector<std::string>{"save.db"})
            << c.label << ": nothing moved aside, no lock or log left beside it";
        std::filesystem::remove(path);
    }
}

TEST_F(StoreDamageTest, TwoDamagesInOneSecondKeepBothFiles) {
    // The header alone marks both files as damaged saves of this game, and the different endings
    // tell them apart afterwards.
    const std::string header = validSaveBytes().substr(0, 100);
    const std::string first = header + "first", second = header + "second";
    writeFile(path, first);
    { auto s = openStore(); }
    // This opening normally falls within the same second as the first, so both would get the same
    // time stamp. The second file must take another name and not replace the first.
    writeFile(path, second);
    { auto s = openStore(); }
    std::vector<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().string().find(".damaged-") != std::string::npos)
            kept.push_back(readFile(e.path().string()));
    // A directory is listed in no particular order. Behind the shared header, "first" sorts before
    // "second".
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{first, second}));
}

TEST_F(StoreDamageTest, EmptyFileIsANewSave) {
    writeFile(path, "");
    auto s = openStore();
    ASSERT_TRUE(s);
    // A file of zero bytes holds nothing to lose, so it is neither damaged nor foreign and needs
    // no report.
    EXPECT_TRUE(reports.empty());
    s->setInt("G", 1);
    s->close();
    EXPECT_EQ(openStore()->getInt("G"), 1);
}

TEST_F(StoreDamageTest, UnreadableRowIsReportedAndKept) {
    {
        // The scope closes the store, which saves both values without a frame end, before the
        // plain connection adds its rows.
        auto s = openStore();
        s->setInt("ZL2", 1);
        s->setFloat("CurVol", 0.5f);
    }
    // One row for each way of being unreadable: a type number the store does not use, an integer
    // without a value, and 10000000000, which is above the int limit of 2147483647.
    rawExec(path, "INSERT INTO kv VALUES('Weird', 7, 1, NULL, NULL);"
                  "INSERT INTO kv VALUES('BadInt', 0, NULL, NULL, 'x');"
                  "INSERT INTO kv VALUES('Huge', 0, 10000000000, NULL, NULL)");
    auto s = openStore();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getInt("ZL2"), 1);
    EXPECT_EQ(s->getFloat("CurVol"), 0.5f);
    EXPECT_FALSE(s->exists("Weird"));
    // The value is not cut to 32 bits, which would give 1410065408; the key counts as missing.
    EXPECT_EQ(s->getInt("Huge", -1), -1);
    ASSERT_EQ(reports.size(), 3u);
    // The keys are searched with their quotes and in any order, and each report must also name the
    // file.
    for (const char* key : {"\"Weird\"", "\"BadInt\"", "\"Huge\""}) {
        bool named = std::any_of(reports.begin(), reports.end(), [&](const std::string& r) {
            return r.find(key) != std::string::npos && r.find(path) != std::string::npos;
        });
        EXPECT_TRUE(named) << key;
    }
    // The rows stay in the file until the game writes those keys.
    s->close();
    reports.clear();
    // Opening again brings the same three reports, which proves that closing did not drop the
    // rows.
    openStore();
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(StoreDamageTest, PathThatIsADirectoryOrUnderAFile) {
    std::filesystem::create_directory(dir / "save.db");
    std::string error;
    EXPECT_EQ(Store::open(path, &error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("directory"), std::string::npos) << error;

    // A regular file stands where a folder is needed, so the path below it can never be made.
    writeFile((dir / "notes").string(), "x");
    const std::string under = (dir / "notes" / "hunt" / "save.db").string();
    // Cleared so that the text of the first refusal cannot satisfy the next check.
    error.clear();
    EXPECT_EQ(Store::open(under, &error), nullptr);
    // The error names the folder that is the obstacle, not only the save.
    EXPECT_NE(error.find((dir / "notes" / "hunt").string()), std::string::npos) << error;
}

// A FIFO or a device at the save's name is refused at once, never waited on.
TEST_F(StoreDamageTest, SpecialFilesAreRefusedWithoutWaiting) {
    // Opening a FIFO for reading normally blocks until someone writes to it, so a store that did
    // so would hang this test and not merely fail it.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    struct Case {
        std::string name;
    } cases[] = {{path}, {"/dev/null"}, {"/dev/zero"}};
    // The devices are awkward in other ways: /dev/null reads as empty, just like a new save, and
    // /dev/zero never comes to an end.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Store::open(c.name, &error), nullptr) << c.name;
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
}

} // namespace
} // namespace hunt::test
