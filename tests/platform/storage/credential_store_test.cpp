/*
 * Checks that credentials and named secrets can be stored, read back and removed, in a file, in
 * memory and in the desktop's Secret Service. The file tests work in a temporary folder and open a
 * second store on the same path to show that data went through the disk. They also check the
 * file's permission bits and search the log for the password. The factory test changes the session
 * bus address to see which store is chosen.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

#include "platform/storage/CredentialStoreFactory.h"
#include "platform/storage/FileCredentialStore.h"
#include "platform/storage/MemoryCredentialStore.h"
#include "platform/storage/SecretServiceCredentialStore.h"
#include "tests/platform/storage/TempDir.h"

namespace tiltaro {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// Punctuation and a non-ASCII letter make the round trip depend on correct escaping and encoding.
constexpr const char* kPassword = "s3cr3t-Pässword&=";
constexpr const char* kSession = "session-token-9f8e7d";

// The mask drops the file type bits and keeps the permissions. If stat fails the zeroed struct
// gives 0, which does not match the expected 0600.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

bool logMentions(const Log& log, const std::string& text) { return log.contains(text); }

class FileCredentialStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    Log log;
    // Built from dir, which must therefore be declared first. The subfolder does not exist yet, so
    // the store has to create it.
    std::string path = dir.file("tiltaro/credentials.json");
};

TEST_F(FileCredentialStoreTest, CredentialAndSecretsSurviveARestartInAnOwnerOnlyFile) {
    mode_t old = ::umask(0);  // even a permissive umask must not widen the file
    {
        FileCredentialStore store(path, log);
        EXPECT_FALSE(store.read());
        EXPECT_TRUE(store.store({"ada", kPassword}));
        EXPECT_TRUE(store.storeSecret("session", kSession));
    }
    ::umask(old);
    EXPECT_EQ(modeOf(path), 0600u);

    // A new store on the same path stands in for a restart, since it can only know what the file
    // holds.
    FileCredentialStore reopened(path, log);
    auto c = reopened.read();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->username, "ada");
    EXPECT_EQ(c->password, kPassword);
    EXPECT_EQ(reopened.readSecret("session"), kSession);
    EXPECT_FALSE(reopened.readSecret("other"));

    reopened.remove();
    reopened.removeSecret("session");
    // A third store shows that the removals reached the file and not just the memory of the second
    // one.
    FileCredentialStore emptied(path, log);
    EXPECT_FALSE(emptied.read());
    EXPECT_FALSE(emptied.readSecret("session"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_FALSE(logMentions(log, kPassword));
    EXPECT_FALSE(logMentions(log, kSession));
}

TEST_F(FileCredentialStoreTest, FileReadableByOthersIsNarrowedToTheOwner) {
    { FileCredentialStore(path, log).store({"ada", kPassword}); }
    ::chmod(path.c_str(), 0644);
    // Opening the store is enough to narrow the mode, since it is checked before anything is read
    // or written.
    FileCredentialStore reopened(path, log);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_TRUE(reopened.read());
    EXPECT_TRUE(log.contains("readable by others"));
}

TEST_F(FileCredentialStoreTest, DamagedFileIsKeptAsideWithoutLoggingItsContents) {
    // The helper that writes the file creates no folders, so this has to come first.
    fs::create_directories(fs::path(path).parent_path());
    // The JSON stops inside the password string, so it cannot be parsed although the password is
    // plainly in it. That is what makes the log check below meaningful.
    const std::string damaged =
        std::string("{\"credential\": {\"username\": \"ada\", \"password\": \"") + kPassword;
    testing::writeFile(path, damaged);

    FileCredentialStore store(path, log);

    EXPECT_FALSE(store.read());
    EXPECT_TRUE(log.contains("kept as"));
    EXPECT_FALSE(logMentions(log, kPassword));
    bool aside = false;
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
        if (e.path().filename().string().find("credentials.json.corrupt-") == 0) {
            aside = true;
            EXPECT_EQ(testing::readFile(e.path().string()), damaged);
            EXPECT_EQ(modeOf(e.path().string()), 0600u) << "the kept copy stays private";
        }
    EXPECT_TRUE(aside);
    // The damaged file has been moved out of the way, so storing works again and a new store reads
    // the result.
    EXPECT_TRUE(store.store({"bo", "pw"}));
    EXPECT_EQ(FileCredentialStore(path, log).read()->username, "bo");
}

TEST(MemoryCredentialStore, StoresReadsAndRemoves) {
    MemoryCredentialStore store;
    store.store({"ada", "pw"});
    store.storeSecret("session", "abc");
    EXPECT_EQ(store.read()->password, "pw");
    EXPECT_EQ(store.readSecret("session"), "abc");
    store.remove();
    store.removeSecret("session");
    EXPECT_FALSE(store.read());
    EXPECT_FALSE(store.readSecret("session"));
}

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    // The old value is copied before the change, because setenv may invalidate the pointer from
    // getenv. A null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // An empty old_ means the variable was not set before, so it is unset again rather than set to
    // an empty text.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(CredentialStoreFactory, FallsBackToTheFileWithoutAReachableSecretService) {
    // Covers an address that is unset, one that is set but empty, and one naming a socket that
    // does not exist.
    for (const char* address :
         {static_cast<const char*>(nullptr), "", "unix:path=/nonexistent/tiltaro-bus"}) {
        ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", address);
        TempDir dir;
        Log log;
        auto store = makeCredentialStore(dir.path(), log);
        // The cast gives null for any other kind of store, so it shows which one the factory
        // chose.
        auto* file = dynamic_cast<FileCredentialStore*>(store.get());
        ASSERT_NE(file, nullptr) << (address ? address : "(unset)");
        EXPECT_EQ(file->path(), dir.file("credentials.json"));
    }
}

TEST(SecretServiceCredentialStore, RoundTripsWhenAServiceIsRunning) {
    if (!SecretServiceCredentialStore::reachable())
        GTEST_SKIP() << "no Secret Service on the session bus";
    Log log;
    SecretServiceCredentialStore store(log);
    // The running service may already hold a credential, so it is remembered here and put back at
    // the end, or the entry is removed if there was none.
    const auto before = store.read();
    ASSERT_TRUE(store.store({"tiltaro-test", kPassword}));
    EXPECT_EQ(store.read()->password, kPassword);
    ASSERT_TRUE(store.storeSecret("test-session", kSession));
    EXPECT_EQ(store.readSecret("test-session"), kSession);
    store.removeSecret("test-session");
    EXPECT_FALSE(store.readSecret("test-session"));
    if (before)
        store.store(*before);
    else
        store.remove();
    EXPECT_FALSE(logMentions(log, kPassword));
}

}  // namespace
}  // namespace tiltaro
