/*
 * Checks how the room service's settings are put together from defaults, a TOML file and
 * command-line flags, and how bad ones are refused. parseWith writes the TOML to a temporary file
 * and hands its path and the flags to parseCommandLine, so the tests go through the same entry as
 * a real command line. One test reads back accepted values and the defaults around them; the other
 * walks a table of bad input and compares error texts. No service is started.
 */
#include "Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tiltaro::rooms {
namespace {

SettingsResult parseWith(const std::string& toml, std::vector<std::string> flags = {}) {
    // The process id keeps test processes running side by side from sharing a file. Calls within
    // one process reuse the path, which works because each call removes the file after parsing.
    auto path = std::filesystem::temp_directory_path() /
                ("tiltaro-rooms-settings-" + std::to_string(getpid()) + ".toml");
    // The unnamed stream is destroyed at the end of this statement, so the text is written and
    // closed before the parser opens the file.
    std::ofstream(path) << toml;
    std::vector<std::string> args = {"--config", path.string()};
    args.insert(args.end(), flags.begin(), flags.end());
    auto r = parseCommandLine(args);
    std::filesystem::remove(path);
    return r;
}

TEST(RoomsSettings, TomlThenFlagsOverTheDefaults) {
    auto r = parseWith(
        "[server]\nlisten = \"0.0.0.0\"\npublic_host = \"rooms.example.org\"\nrelays = 4\ntick_ms "
        "= 2\n"
        "[rooms]\napp_ids = [\"tiltaro\", \"tiltaro-beta\"]\nstream_rate = 20\nmax_rooms_per_relay "
        "= 900\n",
        {"--port", "7000", "--stats"});
    // Has to be an ASSERT: the next line dereferences the value, which is empty when parsing
    // failed.
    ASSERT_TRUE(r.value) << r.error;
    const Settings& s = r.value->settings;
    EXPECT_EQ(s.listenAddress, "0.0.0.0");
    EXPECT_EQ(s.publicHost, "rooms.example.org");
    // The port and stats come from the flags, as the file sets neither; the relays and room limits
    // come from the file.
    EXPECT_EQ(s.port, 7000);
    EXPECT_EQ(s.relays, 4);
    EXPECT_EQ(s.tickMillis, 2);
    EXPECT_TRUE(s.stats);
    EXPECT_EQ(s.rules.appIds, (std::vector<std::string>{"tiltaro", "tiltaro-beta"}));
    EXPECT_EQ(s.rules.streamRate, 20);
    EXPECT_EQ(s.rules.maxRoomsPerRelay, 900);
    EXPECT_EQ(s.rules.messagesPerSecond, 300) << "untouched defaults stay";

    auto web = parseWith(
        "[web]\nurl = \"https://web.example.org/service/v1/\"\nservice_token = \"t\"\n"
        "proof_key = "
        "\"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f\"\nticket_retry_"
        "seconds = 5\n");
    ASSERT_TRUE(web.value) << web.error;
    EXPECT_EQ(web.value->settings.web.retrySeconds, 5);
    // The [web] section leaves this alone, so it is the default: the call a player sends to ask
    // for another match.
    EXPECT_EQ(web.value->settings.tickets.rematchCall, "StartTheRematch");

    auto shared = parseWith("[redis]\naddress = \"10.0.0.5:6380\"\nprefix = \"eu1:\"\n");
    ASSERT_TRUE(shared.value) << shared.error;
    ASSERT_TRUE(shared.value->settings.shared);
    EXPECT_EQ(shared.value->settings.shared->address.host, "10.0.0.5");
    EXPECT_EQ(shared.value->settings.shared->address.port, 6380);
    EXPECT_EQ(shared.value->settings.shared->prefix, "eu1:");
    EXPECT_EQ(shared.value->settings.shared->nodeTtlMillis, 3000);

    // No arguments at all, not even --config, so these are the bare defaults.
    auto plain = parseCommandLine({});
    ASSERT_TRUE(plain.value);
    EXPECT_EQ(plain.value->settings.publicHost, "127.0.0.1");
    EXPECT_EQ(plain.value->settings.port, 5056);
    EXPECT_FALSE(plain.value->settings.shared) << "one node keeps its lobby in memory";
}

TEST(RoomsSettings, BadValuesAreRefusedWithTheirName) {
    // The [web] rows also pin which complaint comes first. Several give a token but no proof_key
    // and still expect an error about the URL, so its form is judged before the missing key. The
    // row with timeout_ms equal to node_ttl_ms, both 1000, shows that the timeout must be strictly
    // smaller.
    const struct {
        std::string toml;
        std::vector<std::string> flags;
        std::string error;
    } cases[] = {
        {"[server]\nport = -1\n", {}, "setting server.port must be a non-negative integer"},
        {"[server]\nport = 70000\n", {}, "port must be 0 to 65535"},
        {"[server]\nrelays = 0\n", {}, "relays must be 1 to 64"},
        {"[server]\nstats = 1\n", {}, "setting server.stats must be true or false"},
        {"[server]\nlisten = \"0.0.0.0\"\n",
         {},
         "listening on every address needs server.public_host (the address clients use)"},
        {"[server]\npeers_per_relay = 5000\n",
         {},
         "peer counts must be 2 to 4095 (ENet's limit per socket)"},
        {"[rooms]\napp_ids = []\n", {}, "rooms.app_ids must name at least one application"},
        {"[rooms]\napp_ids = \"tiltaro\"\n", {}, "setting rooms.app_ids must be a list of texts"},
        {"[rooms]\nstream_rate = 0\n", {}, "rooms.stream_rate must be 1 to 60"},
        {"[rooms]\nmax_players_per_room = 1\n", {}, "rooms.max_players_per_room must be 2 to 255"},
        {"[server\n", {}, "cannot read settings file"},
        {"[web]\nurl = \"http://127.0.0.1:8081/service/v1/\"\n",
         {},
         "web.url needs the room service's token"},
        {"[web]\nurl = \"https://web.example.org/service/v1/\"\nservice_token = \"t\"\n",
         {},
         "web.url needs web.proof_key"},
        {"[web]\nurl = \"http://web.internal/service/v1/\"\nservice_token = \"t\"\n",
         {},
         "web.url must use https"},
        {"[web]\nurl = \"https://rooms:pw@web.example.org/service/v1/\"\nservice_token = \"t\"\n",
         {},
         "web.url must not hold a user name or password"},
        {"[web]\nurl = \"ftp://web.example.org/\"\nservice_token = \"t\"\n",
         {},
         "web.url must start with https://"},
        {"[web]\ntimeout_ms = 10\n", {}, "web.timeout_ms must be 100 to 60000"},
        {"[redis]\naddress = \"redis.internal\"\n",
         {},
         "setting redis.address must be host:port or unix:/path"},
        {"[redis]\naddress = \"unix:relative.sock\"\n",
         {},
         "setting redis.address must be host:port or unix:/path"},
        {"[redis]\naddress = \"127.0.0.1:6379\"\nnode_ttl_ms = 100\n",
         {},
         "redis.node_ttl_ms must be 500 to 60000"},
        {"[redis]\naddress = \"127.0.0.1:6379\"\nnode_ttl_ms = 1000\ntimeout_ms = 1000\n",
         {},
         "redis.timeout_ms must be at least 50 and below redis.node_ttl_ms"},
        {"", {"--port", "abc"}, "flag --port needs a whole number"},
        {"", {"--frobnicate", "1"}, "unknown flag --frobnicate"},
        {"", {"--port"}, "flag --port needs a value"},
    };
    for (const auto& c : cases) {
        auto r = parseWith(c.toml, c.flags);
        EXPECT_FALSE(r.value) << c.toml;
        // Compares the beginning only, so an error may go on with details, such as where the file
        // "[server" could not be read. An error shorter than expected does not throw here; it
        // simply fails to match.
        EXPECT_EQ(r.error.substr(0, c.error.size()), c.error) << c.toml;
    }
}

}  // namespace
}  // namespace tiltaro::rooms
