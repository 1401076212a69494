// Settings: defaults, the TOML file, the token from the environment, flags.
#include "Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tiltaro::web {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Both variables are cleared so that the environment of whoever runs the tests cannot change
    // the results. The process id in the name keeps test processes running side by side from
    // sharing a file.
    void SetUp() override {
        unsetenv("TILTARO_WEB_TOKEN");
        unsetenv("TILTARO_WEB_CONFIG");
        path = (std::filesystem::temp_directory_path() /
                ("tiltaro-web-settings-" + std::to_string(getpid()) + ".toml"))
                   .string();
    }
    void TearDown() override {
        unsetenv("TILTARO_WEB_TOKEN");
        std::filesystem::remove(path);
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be parsed right away. Opening it also truncates what an earlier call wrote.
    void writeFile(const std::string& text) { std::ofstream(path) << text; }
    std::string path;
};

TEST_F(SettingsTest, DefaultsServeLocalPlay) {
    auto r = parseCommandLine({"--sqlite", "x.db"});
    ASSERT_TRUE(r.value) << r.error;
    const Settings& s = r.value->settings;
    EXPECT_EQ(s.listenAddress, "127.0.0.1");
    EXPECT_EQ(s.port, 8081);
    EXPECT_EQ(s.basePath, "/backend2/");
    EXPECT_EQ(s.token, "TK-00000000000-0");
    EXPECT_EQ(s.database, DatabaseKind::Sqlite);
    EXPECT_EQ(s.mail.outboxDir, "./outbox");
    EXPECT_EQ(s.hashCost.opsLimit, Settings::defaultHashCost().opsLimit);
}

// Two values are given twice to show the order: the port is 9000 in the file and 9100 as a flag,
// and the flag wins; the token is in the file and the environment, and the environment wins. The
// rest comes from the file alone.
TEST_F(SettingsTest, FileThenEnvironmentThenFlags) {
    writeFile(R"(
[server]
port = 9000
token = "FILE-TOKEN"
[database]
postgres = "host=db user=game"
[league]
group_size = 20
[lists]
country = 30
[mail]
smtp_url = "smtp://mail.example.org:587"
)");
    setenv("TILTARO_WEB_TOKEN", "ENV-TOKEN", 1);
    auto r = parseCommandLine({"--config", path, "--port", "9100"});
    ASSERT_TRUE(r.value) << r.error;
    const Settings& s = r.value->settings;
    EXPECT_EQ(s.port, 9100);
    EXPECT_EQ(s.token, "ENV-TOKEN");
    EXPECT_EQ(s.database, DatabaseKind::Postgres);
    EXPECT_EQ(s.postgresConninfo, "host=db user=game");
    EXPECT_EQ(s.groupSize, 20);
    EXPECT_EQ(s.countryListLength, 30);
    EXPECT_EQ(s.mail.smtpUrl, "smtp://mail.example.org:587");
}

TEST_F(SettingsTest, AdminWordsAndOptionsAreCollected) {
    auto r = parseCommandLine({"--sqlite", "x.db", "admin", "publish-version", "1.10", "--force"});
    ASSERT_TRUE(r.value) << r.error;
    // The words keep their order, while "x.db" is taken as the value of --sqlite and does not
    // appear among them. The option after the words is still recognised.
    EXPECT_EQ(r.value->positional, (std::vector<std::string>{"admin", "publish-version", "1.10"}));
    EXPECT_TRUE(r.value->force);
}

TEST_F(SettingsTest, BadSettingsAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string toml;
    } cases[] = {
        {{"--port", "abc"}, ""},
        {{"--port"}, ""},
        {{"--bogus", "1"}, ""},
        {{"--group-size", "0"}, ""},
        {{"--config", "PATH"}, "[server]\nport = \"eighty\"\n"},
        {{"--config", "PATH"}, "[database]\nsqlite = \"a\"\npostgres = \"b\"\n"},
        {{"--config", "PATH"}, "this is not toml"},
        {{"--config", "PATH"}, "[server]\nport = 8e81\n"},            // a float, far out of range
        {{"--config", "PATH"}, "[server]\nthreads = 99999999999\n"},  // more than an int holds
        {{"--config", "PATH"}, "[server]\ntrusted_proxies = \"127.0.0.1\"\n"},
    };
    // The path is known only at run time, so the word PATH in the arguments is replaced in place,
    // which is why the loop takes each case by non-const reference.
    for (auto& c : cases) {
        if (!c.toml.empty()) writeFile(c.toml);
        for (auto& a : c.args)
            if (a == "PATH") a = path;
        auto r = parseCommandLine(c.args);
        EXPECT_FALSE(r.value) << c.toml;
        // A refusal needs both halves: no value, and a text that can be shown to the user.
        EXPECT_FALSE(r.error.empty());
    }
}

}  // namespace
}  // namespace tiltaro::web
