// The balance of the bot match: the automatic player of a few skills against bots of every
// league, many seeded matches each. Prints, per skill and bot league, goals per match, the
// player's win share, the share of matches that went to overtime and how long overtime lasted.
//   match_balance [MATCHES] [--skills 0.3,0.6,0.9] [--leagues 0,1,2,3,4,5,6] [--threads N]
//   [--markdown]
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/match/BotMatchRun.h"
#include "botmatch/BotMatchManager.h"

using namespace tiltaro;

namespace {

// Counted in simulated time, so at 60 frames a second a match is cut off after about 24000 frames.
// One that reaches the limit comes back with finished false and can't count as a win.
constexpr double kLimitSeconds = 400.0;

struct Result {
    int playerGoals = 0;
    int botGoals = 0;
    bool finished = false;
    bool overtime = false;
    double overtimeSeconds = 0.0;
};

// Plays one match to its end or the limit and reduces the summary to the few numbers the table
// needs. The lambda runs after the scene is built and before the first frame.
Result playMatch(const std::string& resources, uint64_t seed, int league, float skill) {
    // The bot's own draw puts it one league below the player half the time; the table is per
    // bot league, so the league is set before the bot's shooter and keeper read it.
    const bench::BotMatchRun run = bench::playBotMatch(
        resources, seed, league, skill, kLimitSeconds, [league](AppContext& app) {
            // With no manager in the scene, the match goes on with the league it already has.
            if (auto* manager = botmatch::BotMatchManager::Instance(app))
                manager->setBotLeague(league);
        });
    const nlohmann::json& s = run.summary;
    Result r;
    r.finished = run.finished;
    r.overtime = s.value("overtime", false);
    // A summary without a score leaves both goal counts at 0, and the match still counts in the
    // averages.
    if (s.contains("score")) {
        r.playerGoals = s["score"]["player"];
        r.botGoals = s["score"]["bot"];
    }
    // Length of regular time in seconds. A match finished at 131.5 gives 21.5 seconds of overtime,
    // and one finished before 110 is held at 0.
    const double gameTime = 110.0;
    // The finished test comes first because finished_at is read without a default, and indexing a
    // const json needs the key to be there.
    if (r.overtime && r.finished)
        r.overtimeSeconds = std::max(0.0, s["finished_at"].get<double>() - gameTime);
    return r;
}

// Splits at commas, so "0.3,0.6" gives two numbers. An item that is not a number becomes 0, and an
// empty text gives an empty list, which later means no jobs and no rows.
std::vector<double> parseList(const std::string& text) {
    std::vector<double> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) out.push_back(std::atof(item.c_str()));
    return out;
}

int runBench(int argc, char** argv) {
    int matches = 200;
    std::vector<double> skills{0.3, 0.6, 0.9};
    std::vector<double> leagues{0, 1, 2, 3, 4, 5, 6};
    // hardware_concurrency may return 0 when the count is unknown, so the result is held between 1
    // and 8.
    unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    bool markdown = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The i + 1 < argc test keeps ++i inside argv. A word that matches no option is taken as
        // the match count, at least 1.
        if (a == "--skills" && i + 1 < argc)
            skills = parseList(argv[++i]);
        else if (a == "--leagues" && i + 1 < argc)
            leagues = parseList(argv[++i]);
        else if (a == "--threads" && i + 1 < argc)
            threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else if (a == "--markdown")
            markdown = true;
        else
            matches = std::max(1, std::atoi(a.c_str()));
    }
    const std::string resources = app::defaultResourceDir(argv[0]);

    struct Job {
        double skill;
        int league;
        int index;
    };
    // The nesting order matters: each skill and league pair fills one unbroken block of `matches`
    // jobs, and the report below walks those blocks. With the defaults, job 450 is skill 0.3,
    // league 2, match 50.
    std::vector<Job> jobs;
    for (double s : skills)
        for (double l : leagues)
            for (int i = 0; i < matches; ++i) jobs.push_back({s, static_cast<int>(l), i});
    // Sized before the threads start, so each job writes its own slot and no lock is needed.
    std::vector<Result> results(jobs.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            // The atomic increment hands each index to one thread, and a thread stops at its first
            // index past the end. Seeds depend on the match index alone, so every skill and league
            // pair plays the same seeds.
            for (size_t j; (j = next++) < jobs.size();)
                results[j] = playMatch(resources, 1000 + jobs[j].index, jobs[j].league,
                                       static_cast<float>(jobs[j].skill));
        });
    // The results are complete only after every join, and the threads hold references to locals of
    // this function.
    for (auto& t : pool) t.join();

    nlohmann::json rows = nlohmann::json::array();
    if (markdown) {
        std::printf(
            "| skill | bot league | goals / match | of them the bot's | player wins | overtime "
            "share | overtime length (s) |\n");
        std::printf("|---|---|---|---|---|---|---|\n");
    }
    for (size_t first = 0; first < jobs.size(); first += matches) {
        int goals = 0, botGoals = 0, wins = 0, overtimes = 0, finished = 0;
        double overtimeSeconds = 0;
        for (int i = 0; i < matches; ++i) {
            const Result& r = results[first + i];
            goals += r.playerGoals + r.botGoals;
            botGoals += r.botGoals;
            // A draw or a match cut off by the limit is not a win, even if the player was ahead.
            wins += r.finished && r.playerGoals > r.botGoals ? 1 : 0;
            finished += r.finished ? 1 : 0;
            if (r.overtime) {
                ++overtimes;
                overtimeSeconds += r.overtimeSeconds;
            }
        }
        const Job& j = jobs[first];
        // A double, so the integer sums below divide without truncation.
        const double n = matches;
        // Averaged over the overtime matches, not over all of them, and 0 when there were none.
        const double otLength = overtimes ? overtimeSeconds / overtimes : 0.0;
        // Shares are fractions from 0 to 1 here, while the markdown table prints them as
        // percentages.
        rows.push_back({{"skill", j.skill},
                        {"bot_league", j.league},
                        {"matches", matches},
                        {"finished", finished},
                        {"goals_per_match", goals / n},
                        {"bot_goals_per_match", botGoals / n},
                        {"player_win_share", wins / n},
                        {"overtime_share", overtimes / n},
                        {"overtime_seconds", otLength}});
        if (markdown)
            std::printf("| %.1f | %d | %.2f | %.2f | %.0f %% | %.0f %% | %.1f |\n", j.skill,
                        j.league, goals / n, botGoals / n, 100.0 * wins / n, 100.0 * overtimes / n,
                        otLength);
    }
    if (!markdown) std::cout << nlohmann::json{{"balance", rows}}.dump(2) << std::endl;
    return 0;
}

}  // namespace

// What the run throws (an unreadable file, a refused argument) ends it with a message.
int main(int argc, char** argv) {
    try {
        return runBench(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "match_balance: " << e.what() << "\n";
        return 1;
    }
}
