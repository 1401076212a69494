// A match model on a host that times its delays with a plain clock, and a random source that
// gives the values a test queues (the middle of the range otherwise).
#pragma once

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "match/Match.h"
#include "match/RandomSource.h"

namespace tiltaro::testing {

// Queued values are handed out in order and exactly as given, without being fitted to the range
// asked for, so a test must queue values that suit the draw.
class ScriptedRandom : public match::RandomSource {
public:
    std::deque<float> queued;
    int draws = 0;
    float range(float a, float b) override {
        // Counts each draw, queued or not, so a test can tell how often the model asked for a
        // number.
        ++draws;
        if (queued.empty()) return a + (b - a) * 0.5f;
        const float v = queued.front();
        queued.pop_front();
        return v;
    }
    // Goes through range, so it uses up a queued value and counts as a draw. b is exclusive and
    // the result is cut to a whole number: integer(0, 4) with an empty queue takes the middle of 0
    // to 3, 1.5, and gives 1.
    int integer(int a, int b) override { return static_cast<int>(range(a, b - 1)); }
};

// Only notes when each delay falls due. Nothing fires by itself; MatchFixture::fireDue compares
// the list with now and reports back to the model.
class TimedHost : public match::Host {
public:
    struct Due {
        double at;
        match::Timer timer;
        match::Side side;
    };
    double now = 0.0;
    bool online = true;
    std::vector<Due> pending;

    void after(float seconds, match::Timer timer, match::Side side) override {
        pending.push_back({now + seconds, timer, side});
    }
    bool connected() const override { return online; }
};

// Records what the model told its listeners, in order, as short words.
class Journal : public match::Listener {
public:
    std::vector<std::string> said;
    void turnStarted(match::Side s) override { said.push_back("turn " + side(s)); }
    void goalScored(match::Side s) override { said.push_back("goal " + side(s)); }
    void celebrationOver(match::Side s) override { said.push_back("restart " + side(s)); }
    void powerUpRolled(match::Side s, match::PowerUp p) override {
        said.push_back("rolled " + side(s) + " " + std::string(match::nameOf(p)));
    }
    void powerUpTriggered(match::Side s, match::PowerUp p) override {
        said.push_back("triggered " + side(s) + " " + std::string(match::nameOf(p)));
    }
    void powerUpTookEffect(match::Side s, match::PowerUp p) override {
        said.push_back("effect " + side(s) + " " + std::string(match::nameOf(p)));
    }
    void powerUpsCancelled() override { said.push_back("cancelled"); }
    void collectibleShown(float, float) override { said.push_back("collectible"); }
    void collectibleTaken(match::Side s) override { said.push_back("taken " + side(s)); }
    void overtimeStarted() override { said.push_back("overtime"); }
    void matchFinished(bool won) override { said.push_back(won ? "won" : "lost"); }
    void shotClockRanOut(match::Side s) override { said.push_back("shot clock out " + side(s)); }
    void coinAtRest(match::Side s) override { said.push_back("at rest " + side(s)); }
    void regularTimeOver() override { said.push_back("full time"); }
    // Matches whole entries, so the side has to be part of the word: "goal own", not "goal".
    int count(const std::string& word) const {
        return static_cast<int>(std::count(said.begin(), said.end(), word));
    }

private:
    static std::string side(match::Side s) { return s == match::Side::Own ? "own" : "opponent"; }
};

struct MatchFixture {
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit MatchFixture(match::Rules r = {}) : rules(r), m(rules, host, random) {
        m.subscribe(journal);
    }

    // One frame: the model's step, then the delays that came due, as the engine runs them.
    void frame() {
        // The clock moves before the model steps, so a delay asked for during advance is counted
        // from the end of this frame.
        host.now += kFrame;
        m.advance(kFrame);
        fireDue();
    }
    void fireDue() {
        // Fires one delay at a time, earliest first, and searches again after each, because timeUp
        // may ask for new delays that are already due. Equal times fire in the order they were
        // asked for.
        for (bool fired = true; fired;) {
            fired = false;
            auto it = std::min_element(host.pending.begin(), host.pending.end(),
                                       [](const auto& a, const auto& b) { return a.at < b.at; });
            if (it != host.pending.end() && it->at <= host.now + 1e-9) {
                // Copied and erased before the call: a delay added during timeUp may reallocate
                // the list and leave the iterator invalid.
                const auto due = *it;
                host.pending.erase(it);
                m.timeUp(due.timer, due.side);
                fired = true;
            }
        }
    }
    void seconds(float s) {
        // Rounds to the nearest whole frame: 0.35 s is 21 frames, and anything under half a frame
        // runs none.
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) frame();
    }
    // The order of the members matters: m is built from rules, host and random, so it comes last
    // and is destroyed first, while they and the subscribed journal still exist.
    match::Rules rules;
    TimedHost host;
    ScriptedRandom random;
    Journal journal;
    match::Match m;
};

}  // namespace tiltaro::testing
