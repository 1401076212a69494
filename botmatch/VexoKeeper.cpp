/*
 * Steers the bot's keeper: it follows the coin with a delay, dives at random and swings from side
 * to side before a penalty. update picks the mode each frame, and the turning is done by a
 * scheduled TurnKeeper or by tasks that run across frames. plungeFinished keeps tracking off
 * during a dive, while frozen stops turning in every mode.
 */
#include "botmatch/VexoKeeper.h"

#include <algorithm>

#include "botmatch/coinShoot.h"
#include "botmatch/dungeonKeeper.h"
#include "core/KeeperAim.h"
#include "core/Vars.h"
#include "platform/engine/AppContext.h"
#include "platform/physics/Physics2D.h"

namespace tiltaro::botmatch {

VexoKeeper* VexoKeeper::Instance(AppContext& app) { return app.instance<VexoKeeper>(); }

// Higher levels react faster: level 2 gives 1 / 10 = 0.1 s, and from level 7 (1 / 20) the floor of
// 0.05 s holds.
float VexoKeeper::rotateIntervalFor(float botLevel) {
    if (botLevel <= 1.0f) return 0.2f;
    return std::max(1.0f / (2.0f * botLevel + 6.0f), 0.05f);
}

// A percentage that falls with the level towards 10: level 2 gives 25 + 10 = 35, level 5 gives 20.
float VexoKeeper::plungeProbabilityFor(float botLevel) {
    if (botLevel <= 1.0f) return 65.0f;
    return 100.0f / (2.0f * botLevel) + 10.0f;
}

void VexoKeeper::awake() {
    app().setInstance(this);
    defineOperation("TurnKeeper", [this] { TurnKeeper(); });
}

void VexoKeeper::start() {
    RotateTimer = 0.0f;
    rotated = rotatedRandom = isPenalty = frozen = false;
    plungeFinished = true;
    int league = 0;
    if (auto* manager = dungeonKeeper::Instance(app()))
        league = manager->BotLeagueType;
    else
        log().warning("VexoKeeper: no match manager; playing as league 0");
    // Leagues count from 0 and levels from 1, so league 0 gets the fixed values for level 1.
    BotLevel = static_cast<float>(league + 1);
    RotateInterval = rotateIntervalFor(BotLevel);
    PlungeProbability = plungeProbabilityFor(BotLevel);
    keeperPos = transform().position();
    transform().setRotation(-179.0f);
}

void VexoKeeper::update() {
    RotateTimer += deltaTime();
    if (RotateTimer >= RotateInterval) {
        RotateTimer = 0.0f;
        rotated = false;
    }
    if (frozen || !plungeFinished) return;
    if (!coin) return;

    cursorPos = coin->transform().position();
    aci = core::keeperAim(keeperPos.xy(), cursorPos.xy());

    auto* shooter = coinShoot::Instance(app());
    if (shooter && shooter->powerUpThisTurn && shooter->powerUpName == "Penalty" &&
        coinSpeed() <= 0.1f && !shooter->coinShot) {
        isPenalty = true;
        if (!rotatedRandom) startTask(MakeRandomTurns());
        return;
    }
    // Lets a running MakeRandomTurns end at its next check.
    isPenalty = false;
    // Scheduling every frame until one step has run keeps the keeper following the coin with
    // a delay of about RotateInterval.
    if (!rotated) invoke("TurnKeeper", RotateInterval);
}

// Hiding the keeper drops its running dive; without this it would never track again.
void VexoKeeper::onDisable() { plungeFinished = true; }

void VexoKeeper::TurnKeeper() {
    if (!frozen && connected()) {
        // The step scales with frame time, so the multiplier is a turning speed: 300 at 0.02 s
        // allows 6 degrees.
        float maxStep = core::vars(app()).KeeperSpeedMultiplier * deltaTime();
        transform().setRotation(wrapAngle(rotateTowards(transform().rotation(), aci, maxStep)));
    }
    rotated = true;
}

void VexoKeeper::RollForPlunge() {
    if (PlungeProbability > random().rangeFloat(0.0f, 100.0f)) Plunge();
}

void VexoKeeper::FreezeVexo() { frozen = true; }
void VexoKeeper::UnfreezeVexo() { frozen = false; }

void VexoKeeper::Plunge() {
    // Cleared before the task starts, so update stops scheduling turns towards the coin during the
    // dive.
    plungeFinished = false;
    float a = random().rangeFloat(-160.0f, -150.0f);
    float b = random().rangeFloat(150.0f, 160.0f);
    float side = random().rangeFloat(0.0f, 100.0f);
    startTask(TurnTowards(side < 50.0f ? a : b));
}

Task VexoKeeper::TurnTowards(float turn, bool endsDive) {
    float elapsed = 0.0f;
    while (elapsed < 0.5f) {
        // Time also runs while the keeper is frozen or disconnected, so a dive ends after half a
        // second even if it never turned.
        elapsed += deltaTime();
        if (!frozen && connected()) {
            float maxStep = core::vars(app()).KeeperSpeedMultiplier * deltaTime();
            float next = rotateTowards(transform().rotation(), turn, maxStep);
            transform().setRotation(wrapAngle(next));
        }
        co_await nextFrame();
    }
    if (endsDive) plungeFinished = true;
}

Task VexoKeeper::MakeRandomTurns() {
    rotatedRandom = true;
    bool negativeSide = true;
    while (true) {
        float a = random().rangeFloat(-170.0f, -150.0f);
        float b = random().rangeFloat(150.0f, 170.0f);
        // Passing false keeps these swings from marking a dive as finished.
        startTask(TurnTowards(negativeSide ? a : b, false));
        negativeSide = !negativeSide;
        auto* shooter = coinShoot::Instance(app());
        if (!isPenalty || (shooter && shooter->MatchFinished)) co_return;
        co_await seconds(random().rangeFloat(0.25f, 0.5f));
    }
}

bool VexoKeeper::connected() { return core::vars(app()).ConnectedToInternet; }

float VexoKeeper::coinSpeed() const {
    // A missing coin or body counts as being at rest.
    if (!coin) return 0.0f;
    auto* body = coin->getComponent<Rigidbody2D>();
    return body ? body->velocity().length() : 0.0f;
}

}  // namespace tiltaro::botmatch
