// tiltaro-rooms: the lobby on one port, the relays on theirs, one thread each. SIGTERM drains:
// no new rooms, running rooms may finish within server.drain_seconds, then everyone is told.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include "EnetHost.h"
#include "LobbyThread.h"
#include "Log.h"
#include "RelayThread.h"
#include "ServiceKey.h"
#include "Settings.h"
#include "WebLink.h"

namespace {

using namespace tiltaro::rooms;

// CPU time summed over all threads of the process, so the share worked out from it can pass 100%:
// two threads busy for the whole second come to about 200%.
std::uint64_t processCpuNanos() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

// The second number in statm counts resident pages, hence the scaling by page size: 25600 pages of
// 4096 bytes make 100 MB. If the file cannot be opened, both numbers stay 0 and the line shows
// 0.0.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// One line a second: rooms, clients, messages and datagrams per second in and out, CPU.
class StatsLine {
public:
    // Holds references, so the lobby and the relay list must outlive it. The list must have its
    // final length by now: relayCpu_ gets one slot per relay here and print() indexes it by
    // position.
    StatsLine(LobbyThread& lobby, std::vector<std::unique_ptr<RelayThread>>& relays)
        : lobby_(lobby), relays_(relays) {
        lastAt_ = monotonicMillis();
        lastCpu_ = processCpuNanos();
        relayCpu_.assign(relays.size(), 0);
    }
    void print() {
        const std::uint64_t now = monotonicMillis();
        // The floor of one millisecond keeps the divisions below from dividing by zero when no
        // time has passed on the clock.
        const double seconds = std::max<double>(1e-3, static_cast<double>(now - lastAt_) / 1000.0);
        std::uint64_t totals[4] = {0, 0, 0, 0};
        std::uint64_t clients = lobby_.stats().clients;
        // These are running totals and are not reset here; the rates come from subtracting last_
        // when the line is formatted.
        auto add = [&](ThreadStats& s) {
            totals[0] += s.messagesIn, totals[1] += s.messagesOut, totals[2] += s.datagramsIn,
                totals[3] += s.datagramsOut;
        };
        add(lobby_.stats());
        std::string relayCpu, longestTick;
        for (std::size_t i = 0; i < relays_.size(); ++i) {
            ThreadStats& s = relays_[i]->stats();
            add(s);
            clients += s.clients;
            const std::uint64_t cpu = s.cpuNanos;
            char part[32];
            // Nanoseconds over 1e7 give percent of one core per second: 250000000 ns in one second
            // print as 25. The comma goes before every part but the first.
            std::snprintf(part, sizeof part, "%s%.0f", i ? "," : "",
                          static_cast<double>(cpu - relayCpu_[i]) / 1e7 / seconds);
            relayCpu += part;
            relayCpu_[i] = cpu;
            // exchange(0) takes the peak and clears it in one step, so each line shows the longest
            // tick since the line before. 3400 microseconds print as 3.4.
            std::snprintf(part, sizeof part, "%s%.1f", i ? "," : "",
                          static_cast<double>(s.longestTickMicros.exchange(0)) / 1000.0);
            longestTick += part;
        }
        const std::uint64_t cpu = processCpuNanos();
        char line[768];
        std::snprintf(line, sizeof line,
                      "stats rooms=%llu clients=%llu msgs_in=%.0f msgs_out=%.0f dgrams_in=%.0f "
                      "dgrams_out=%.0f "
                      "cpu=%.0f%% relay_cpu=%s longest_tick_ms=%s rss_mb=%.1f",
                      static_cast<unsigned long long>(lobby_.stats().rooms.load()),
                      static_cast<unsigned long long>(clients), (totals[0] - last_[0]) / seconds,
                      (totals[1] - last_[1]) / seconds, (totals[2] - last_[2]) / seconds,
                      (totals[3] - last_[3]) / seconds,
                      static_cast<double>(cpu - lastCpu_) / 1e7 / seconds, relayCpu.c_str(),
                      longestTick.c_str(), residentMegabytes());
        log::info(line);
        // All baselines move on together once the line is written, so the next one covers exactly
        // the time since this one.
        for (int i = 0; i < 4; ++i) last_[i] = totals[i];
        lastAt_ = now;
        lastCpu_ = cpu;
    }

private:
    LobbyThread& lobby_;
    std::vector<std::unique_ptr<RelayThread>>& relays_;
    std::uint64_t lastAt_, lastCpu_;
    std::uint64_t last_[4] = {0, 0, 0, 0};
    std::vector<std::uint64_t> relayCpu_;
};

// --new-key FILE and --public-key FILE: the operator's key chores, then exit.
std::optional<int> keyChore(const std::vector<std::string>& args) {
    // Anything but exactly one option and one file gives nothing back, and main goes on to parse
    // the command line as usual.
    if (args.size() != 2 || (args[0] != "--new-key" && args[0] != "--public-key"))
        return std::nullopt;
    // The chores run before main's own start of libsodium, so they have to start it themselves.
    if (!tiltaro::wire::secure::initialize()) {
        std::cerr << "tiltaro-rooms: libsodium failed to start\n";
        return 1;
    }
    std::string publicKey, error;
    if (args[0] == "--new-key") {
        error = createServiceKey(args[1], publicKey);
    } else {
        tiltaro::wire::secure::KeyPair key;
        error = loadServiceKey(args[1], key);
        publicKey = tiltaro::wire::secure::keyText(key.publicKey);
    }
    if (!error.empty()) {
        std::cerr << "tiltaro-rooms: " << error << "\n";
        return 1;
    }
    // Only the key goes to standard output and errors go to standard error, so a script can
    // capture the key as it is.
    std::cout << publicKey << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto done = keyChore(args)) return *done;
    auto parsed = parseCommandLine(args);
    if (!parsed.value) {
        std::cerr << "tiltaro-rooms: " << parsed.error << "\n" << usageText();
        return 2;
    }
    if (parsed.value->help) {
        std::cout << usageText();
        return 0;
    }
    Settings& settings = parsed.value->settings;
    // In main, exit code 2 stands for a bad command line or service key, and 1 for something that
    // failed to start.
    if (!initializeEnet() || !tiltaro::wire::secure::initialize()) {
        log::error("ENet or libsodium failed to start");
        return 1;
    }
    if (settings.keyFile.empty()) {
        log::error(
            "no service key: set server.key_file (make one with tiltaro-rooms --new-key FILE)");
        return 2;
    }
    if (auto error = loadServiceKey(settings.keyFile, settings.key); !error.empty()) {
        log::error(error);
        return 2;
    }
    // Signals are taken by the main thread only.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // Threads inherit the signal mask of the thread that creates them, so this must come before
    // the web link, relays and lobby are made. A thread with SIGTERM unblocked would let it end
    // the process at once, without draining.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the other side has closed then returns an error instead of ending
    // the process.
    signal(SIGPIPE, SIG_IGN);

    // The lobby needs the relays' ports, so the relays are made first and reach it through this
    // pointer. It stays null until the lobby exists, and no notice may be sent before then; the
    // start() calls come after it is set.
    LobbyThread* lobbyPtr = nullptr;
    // Declared before web, whose callback refers to it: locals are destroyed in reverse order, so
    // the list outlives the web link.
    std::vector<std::unique_ptr<RelayThread>> relays;
    std::vector<RelayLink> links;
    std::string error;
    std::unique_ptr<WebLink> web;
    if (!settings.web.url.empty())
        web =
            std::make_unique<WebLink>(settings.web, [&relays](std::size_t relay, RelayCommand&& c) {
                // A command for a number not in the list is dropped.
                if (relay < relays.size()) relays[relay]->post(std::move(c));
            });
    // The number given to a relay is also its position in relays and links, and the web link's
    // callback finds it by that position.
    for (int i = 0; i < settings.relays; ++i) {
        relays.push_back(std::make_unique<RelayThread>(
            static_cast<std::size_t>(i), settings,
            [&lobbyPtr](LobbyNotice&& n) { lobbyPtr->notice(std::move(n)); }));
        // The relay is opened here, ahead of the links, because its port goes into the link the
        // lobby gets.
        if (!relays.back()->open(error)) {
            log::error("relay " + std::to_string(i) + ": " + error);
            return 1;
        }
        // The relay itself stays put when the vector grows and moves its unique_ptrs, so this
        // pointer remains good for the callback below; a reference to the vector's element would
        // not.
        RelayThread* r = relays.back().get();
        if (web)
            r->enableTickets(*web, AccountProofs(*AccountProofs::parseKey(settings.web.proofKey)));
        links.push_back(
            {settings.publicHost, r->port(), [r](RelayCommand&& c) { r->post(std::move(c)); }});
    }
    auto lobby = std::make_unique<LobbyThread>(settings, std::move(links));
    lobbyPtr = lobby.get();
    if (!lobby->open(error)) {
        log::error("lobby: " + error);
        return 1;
    }
    // The lobby starts last, so the relay threads have been started before it can post them a
    // command.
    for (auto& r : relays) r->start();
    lobby->start();

    std::string relayPorts;
    for (auto& r : relays)
        relayPorts += (relayPorts.empty() ? "" : ",") + std::to_string(r->port());
    if (web)
        log::info("match tickets: account proofs are checked and settled matches ticketed at " +
                  settings.web.url);
    else
        log::info("match tickets: off (no web.url)");
    if (settings.shared)
        log::info("shared lobby: Redis at " +
                  (settings.shared->address.host.empty()
                       ? "unix:" + settings.shared->address.unixSocket
                       : settings.shared->address.host + ":" +
                             std::to_string(settings.shared->address.port)) +
                  ", keys under \"" + settings.shared->prefix + "\"");
    log::info("service key " + tiltaro::wire::secure::keyText(settings.key.publicKey) +
              " (the public half, for the game's settings)");
    log::info("lobby on " + settings.listenAddress + ":" + std::to_string(lobby->port()) +
              ", relays on ports " + relayPorts + " (clients reach them at " + settings.publicHost +
              "), up to " + std::to_string(settings.rules.maxRoomsPerRelay) + " rooms per relay");
    // Scripts that start us read this line to learn the port.
    std::cout << "tiltaro-rooms listening on port " << lobby->port() << std::endl;

    StatsLine stats(*lobby, relays);
    bool draining = false;
    while (true) {
        timespec second{1, 0};
        siginfo_t info;
        // Waits at most a second, which also paces the loop: a result above 0 is the signal taken,
        // and a timeout gives -1.
        int sig = sigtimedwait(&signals, &info, &second);
        if (sig > 0) {
            const std::uint64_t now = monotonicMillis();
            if (!draining) {
                draining = true;
                log::info("draining: no new rooms; running rooms have " +
                          std::to_string(settings.drainSeconds) + " s");
                // The lobby is told before the relays. Their deadline is absolute, on the
                // monotonic clock in milliseconds: with now at 5000 and 30 seconds allowed it is
                // 35000.
                lobby->drain();
                for (auto& r : relays)
                    r->drain(now + static_cast<std::uint64_t>(settings.drainSeconds) * 1000);
            } else {
                log::info("second signal: closing now");
                // A deadline of now cuts short what is left of the first one; the lobby is already
                // draining.
                for (auto& r : relays) r->drain(now);
            }
        }
        // A signal wakes the loop partway through a second, so that round prints no line.
        if (settings.stats && sig <= 0) stats.print();
        if (draining) {
            bool all = true;
            for (auto& r : relays) all = all && r->finished();
            if (all) break;
        }
    }
    // The relays send notices to the lobby and work with the web link, so they must have ended
    // before either is stopped.
    for (auto& r : relays) r->join();
    lobby->stop();
    lobby->join();
    if (web) web->stop();
    log::info("stopped");
    return 0;
}
