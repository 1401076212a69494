/*
 * Checks the preference stores: first a contract that the memory store and the file store both
 * have to meet, then what only the file store does on disk. The contract tests run once per store
 * through a factory in the test parameter. The file tests write values or damaged contents, open a
 * store on the path, and often open another to see what was really saved. Damaged input has to be
 * kept in a copy with ".corrupt-" in its name, while the store itself stays usable.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/FilePreferences.h"
#include "platform/storage/MemoryPreferences.h"
#include "tests/platform/storage/TempDir.h"

namespace tiltaro {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// Lists the kept copies by the marker in their names. The folder must exist, because the iterator
// throws otherwise.
std::vector<std::string> corruptCopies(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos)
            out.push_back(e.path().string());
    return out;
}

// ---- the store contract, shared by the memory and the file store

struct StoreCase {
    const char* name;
    // Builds a store inside the given folder. The memory store ignores both arguments.
    std::function<std::unique_ptr<IPreferences>(const std::string& dir, Log& log)> make;
};

// GoogleTest finds this by argument lookup and prints the name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class PreferencesContract : public ::testing::TestWithParam<StoreCase> {
protected:
    TempDir dir;
    Log log;
    // Uses dir and log, so it must be declared after them. It is also destroyed first, while the
    // folder and the log still exist.
    std::unique_ptr<IPreferences> prefs = GetParam().make(dir.path(), log);
};

TEST_P(PreferencesContract, AbsentKeysReadAsDefaultsAndPresenceTellsEmptyFromAbsent) {
    EXPECT_EQ(prefs->getString("username"), "");
    EXPECT_EQ(prefs->getInt("volume"), 0);
    EXPECT_FALSE(prefs->hasKey("username"));
    // Storing an empty text changes nothing for getString, which returns an empty text either way.
    // Only hasKey tells the two states apart.
    prefs->setString("username", "");
    EXPECT_TRUE(prefs->hasKey("username"));
    EXPECT_EQ(prefs->getString("username"), "");
}

TEST_P(PreferencesContract, KeepsTextAndIntegerApart) {
    prefs->setString("rating", "1200");
    prefs->setInt("volume", 1);
    EXPECT_EQ(prefs->getString("rating"), "1200");
    EXPECT_EQ(prefs->getInt("rating"), 0)
        << "a text key is not an integer, even when it holds digits";
    EXPECT_EQ(prefs->getInt("volume"), 1);
    EXPECT_EQ(prefs->getString("volume"), "");
    // A key holds one value of one type, so the text "1200" is gone after this and reads as the
    // default.
    prefs->setInt("rating", 5);  // a rewrite with the other type replaces the value
    EXPECT_EQ(prefs->getInt("rating"), 5);
    EXPECT_EQ(prefs->getString("rating"), "");
}

TEST_P(PreferencesContract, WritesAndDeletesAreVisibleAtOnce) {
    prefs->setString("Username", "Ada");
    prefs->setString("username", "ada");
    EXPECT_EQ(prefs->getString("Username"), "Ada") << "keys are case-sensitive";
    // Deletes only the exact spelling, so the key with the capital letter stays.
    prefs->deleteKey("username");
    EXPECT_FALSE(prefs->hasKey("username"));
    EXPECT_TRUE(prefs->hasKey("Username"));
    // Deleting an absent key does nothing and must not create it.
    prefs->deleteKey("never-written");
    EXPECT_FALSE(prefs->hasKey("never-written"));
}

// Runs every contract test once for each store. The last argument turns the case name into the
// test's suffix, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Stores, PreferencesContract,
    ::testing::Values(StoreCase{"Memory",
                                [](const std::string&, Log&) {
                                    return std::make_unique<MemoryPreferences>();
                                }},
                      StoreCase{"File",
                                [](const std::string& dir, Log& log) {
                                    return std::make_unique<FilePreferences>(dir + "/prefs.json",
                                                                             log);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- persistence of the file store

class FilePreferencesTest : public ::testing::Test {
protected:
    TempDir dir;
    Log log;
    // Built from dir, so it has to come after it.
    std::string path = dir.file("data/tiltaro/prefs.json");  // folders are created on demand
};

TEST_F(FilePreferencesTest, ValuesSurviveARestartWithTheirTypes) {
    {
        FilePreferences prefs(path, log);
        // Quotes, a backslash, a line break and a non-ASCII letter all have to survive being
        // written as JSON and read back.
        prefs.setString("country", "Türkiye \"quoted\" \\ back\nslash");
        prefs.setString("empty", "");
        // The two ends of the 32-bit range, where a reader that is too narrow or checks its bounds
        // wrongly would lose the value.
        prefs.setInt("max", INT32_MAX);
        prefs.setInt("min", INT32_MIN);
        prefs.setString("gone", "x");
        prefs.deleteKey("gone");
    }
    FilePreferences reopened(path, log);
    EXPECT_EQ(reopened.getString("country"), "Türkiye \"quoted\" \\ back\nslash");
    EXPECT_TRUE(reopened.hasKey("empty"));
    EXPECT_EQ(reopened.getInt("max"), INT32_MAX);
    EXPECT_EQ(reopened.getInt("min"), INT32_MIN);
    EXPECT_EQ(reopened.getString("max"), "");
    EXPECT_FALSE(reopened.hasKey("gone"));
    // Opening an intact file must not leave a copy behind.
    EXPECT_TRUE(corruptCopies(fs::path(path).parent_path()).empty());
}

TEST_F(FilePreferencesTest, LeftoverTemporaryFileFromACutWriteIsIgnored) {
    {
        FilePreferences prefs(path, log);
        prefs.setString("username", "ada");
    }
    // A crash after the temporary file was half written but before it replaced the file.
    testing::writeFile(temporaryPathFor(path), "{\"username\": \"bo");
    FilePreferences reopened(path, log);
    EXPECT_EQ(reopened.getString("username"), "ada");
    // Opening the store also removes the leftover.
    EXPECT_FALSE(fs::exists(temporaryPathFor(path)));
    reopened.setInt("volume", 0);
    FilePreferences again(path, log);
    EXPECT_EQ(again.getString("username"), "ada");
    // The stored 0 equals the default of getInt, so only hasKey can show that it was saved.
    EXPECT_TRUE(again.hasKey("volume"));
}

struct CorruptCase {
    const char* name;
    // A std::string rather than a char pointer, because one case contains a zero byte.
    std::string contents;
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in that base a second time.
class CorruptPreferencesFile : public FilePreferencesTest,
                               public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptPreferencesFile, IsKeptAsideLoggedAndTheStoreStartsEmpty) {
    fs::create_directories(fs::path(path).parent_path());
    testing::writeFile(path, GetParam().contents);

    // Opening is what detects the damage and sets the file aside, so the checks below need no
    // further call.
    FilePreferences prefs(path, log);

    EXPECT_FALSE(prefs.hasKey("username"));
    EXPECT_TRUE(log.contains("kept as")) << "the damage is logged";
    auto copies = corruptCopies(fs::path(path).parent_path());
    // Exactly one copy: opening a damaged file once must not keep it twice.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(testing::readFile(copies[0]), GetParam().contents)
        << "the damaged file is kept as it was";

    // The old file is out of the way, so this write starts a new one that the next store can read.
    prefs.setString("username", "ada");
    FilePreferences reopened(path, log);
    EXPECT_EQ(reopened.getString("username"), "ada");
}

// The cases are a file cut inside a key, an empty file, valid JSON of the wrong kind, and bytes
// that are no text. The binary case passes its length, 3 bytes plus the 8 of " garbage", because
// its first byte is zero and would otherwise end the string at once.
INSTANTIATE_TEST_SUITE_P(
    Damage, CorruptPreferencesFile,
    ::testing::Values(CorruptCase{"Truncated", "{\n\t\"username\": \"ada\",\n\t\"vol"},
                      CorruptCase{"Empty", ""},
                      CorruptCase{"NotAnObject", "[\"username\", \"ada\"]"},
                      CorruptCase{"Binary", std::string("\x00\xff\xfe garbage", 11)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilePreferencesTest, BadEntriesAreDroppedButReadableOnesKept) {
    fs::create_directories(fs::path(path).parent_path());
    // Two entries are readable. The others are a fraction, a number beyond the 32-bit limit of
    // 2147483647, and a list, none of which is a text or a 32-bit integer.
    const std::string original =
        R"({"username": "ada", "volume": 1, "speed": 1.5, "big": 4294967296, "list": [1]})";
    testing::writeFile(path, original);

    FilePreferences prefs(path, log);

    EXPECT_EQ(prefs.getString("username"), "ada");
    EXPECT_EQ(prefs.getInt("volume"), 1);
    for (const char* bad : {"speed", "big", "list"}) {
        EXPECT_FALSE(prefs.hasKey(bad)) << bad;
        // Each dropped key is named in the log, in quotes.
        EXPECT_TRUE(log.contains(std::string("\"") + bad + "\"")) << bad;
    }
    auto copies = corruptCopies(fs::path(path).parent_path());
    ASSERT_EQ(copies.size(), 1u);
    // The whole original is kept, so the dropped entries can still be recovered by hand.
    EXPECT_EQ(testing::readFile(copies[0]), original);
    FilePreferences reopened(path, log);
    EXPECT_EQ(reopened.getString("username"), "ada");
}

TEST_F(FilePreferencesTest, UnreadableFileDoesNotStopTheGame) {
    fs::create_directories(path);  // a folder where the file should be cannot be read as one
    FilePreferences prefs(path, log);
    EXPECT_FALSE(prefs.hasKey("username"));
    prefs.setString("username", "ada");
    EXPECT_EQ(prefs.getString("username"), "ada");
    // The folder is moved aside just like a damaged file, which frees the path so that the save
    // above can succeed.
    EXPECT_TRUE(log.contains("kept as"));
    FilePreferences reopened(path, log);
    EXPECT_EQ(reopened.getString("username"), "ada");
}

TEST_F(FilePreferencesTest, FailedSaveIsLoggedAndTheValueStillReads) {
    FilePreferences prefs(dir.file("missing-and-blocked/prefs.json"), log);
    fs::remove_all(dir.file("missing-and-blocked"));
    // With a plain file where the folder should be, the folder cannot be created, so the next save
    // must fail.
    testing::writeFile(dir.file("missing-and-blocked"), "a file blocks the folder");
    prefs.setString("username", "ada");
    // The value is served from memory, so a failed save costs only its persistence.
    EXPECT_EQ(prefs.getString("username"), "ada");
    EXPECT_TRUE(log.contains("not saved"));
}

}  // namespace
}  // namespace tiltaro
