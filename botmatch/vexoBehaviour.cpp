/*
 * Plays the bot's turn as a chain of delayed calls. Shoot() schedules MakeTheShot(), which draws a
 * strength, takes a target from DecideShotDirection() and passes the resulting vector to
 * ShootTheBall(). That flicks the coin and either schedules another shot or sets shotMade, after
 * which update() waits for the coin to slow down and hands the turn over. doubleShot counts the
 * shots left and keeps the turn open while it is above zero. Delayed calls go by name, so they
 * rely on the operations defined in awake().
 */
#include "botmatch/vexoBehaviour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "botmatch/TurnHandover.h"
#include "botmatch/coinShoot.h"
#include "botmatch/dungeonKeeper.h"
#include "core/ShotMechanics.h"
#include "core/Vars.h"
#include "platform/engine/AppContext.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::botmatch {

namespace {

struct Mood {
    std::string_view name;
    std::vector<int> emotes;
};

const std::array<Mood, 3>& moods() {
    static const std::array<Mood, 3> table = {{
        {"happy", {1, 8, 7}},
        {"angry", {2, 4, 6}},
        {"teasing", {3, 5}},
    }};
    return table;
}

}  // namespace

vexoBehaviour* vexoBehaviour::Instance(AppContext& app) { return app.instance<vexoBehaviour>(); }

// Both ends of the range rise by one per level: level 1 draws from multiplier - 14 to multiplier +
// 10, level 5 from multiplier - 10 to multiplier + 14.
float vexoBehaviour::minShotStrength(int vexoLevel, float shotMultiplier) {
    return shotMultiplier - static_cast<float>(15 - vexoLevel);
}

float vexoBehaviour::maxShotStrength(int vexoLevel, float shotMultiplier) {
    return shotMultiplier + static_cast<float>(vexoLevel + 9);
}

// Higher levels aim at a narrower stretch: level 1 gives 92, and from level 5 on the floor of 80
// holds.
int vexoBehaviour::aimHalfWidth(int vexoLevel) {
    return static_cast<int>(std::floor(std::max(95.0f - 3.0f * vexoLevel, 80.0f)));
}

// Level 1 gives 22; the cap of 35 takes effect from level 8.
int vexoBehaviour::keeperBand(int vexoLevel) { return std::min(2 * vexoLevel + 20, 35); }

void vexoBehaviour::awake() {
    app().setInstance(this);
    defineOperation("MakeTheShot", [this] { MakeTheShot(); });
    defineOperation("Shoot", [this] { Shoot(); });
    defineOperation("HideSmiley", [this] { HideSmiley(); });
    for (int n = 1; n <= 8; ++n)
        defineOperation("ActivateSmiley" + std::to_string(n), [this, n] { ActivateSmiley(n); });
}

void vexoBehaviour::start() {
    int league = 0;
    // Read once, so a league assigned to the manager after this point does not change VexoLevel.
    if (auto* manager = dungeonKeeper::Instance(app()))
        league = manager->BotLeagueType;
    else
        log().warning("vexoBehaviour: no match manager; playing as league 0");
    VexoLevel = league + 1;
    doubleShot = 1;
    coinWait = 0.0f;
    shotMade = shotPrepared = false;
}

void vexoBehaviour::update() {
    if (!shotMade) return;
    coinWait += deltaTime();
    // The wait runs from the last shot of the turn, so a coin that is slow right after the flick
    // does not end it early.
    if (coinWait < 3.0f || doubleShot > 0) return;
    // A missing coin or body counts as speed 0, so the turn still ends instead of hanging.
    auto* body = coin ? coin->getComponent<Rigidbody2D>() : nullptr;
    float speed = body ? body->velocity().length() : 0.0f;
    if (speed > core::vars(app()).MinimumCoinVelocityBeforeEndTurn) return;
    if (auto* shooter = coinShoot::Instance(app())) shooter->CancelPowerUps();
    EndTurn();
    coinWait = 0.0f;
}

void vexoBehaviour::Shoot() {
    float delay = doubleShot > 1 ? 1.0f : random().rangeFloat(1.5f, 2.8f);
    invoke("MakeTheShot", delay);
    shotPrepared = true;
}

void vexoBehaviour::MakeTheShot() {
    if (!coin) {
        log().error("vexoBehaviour: no coin to shoot");
        return;
    }
    float multiplier = core::vars(app()).ShotMultiplier;
    shotStrength = random().rangeFloat(minShotStrength(VexoLevel, multiplier),
                                       maxShotStrength(VexoLevel, multiplier));
    Vec2 target = DecideShotDirection();
    // The offset is not normalized, so a farther target also gets a harder shot.
    Vec2 vector = (target - coin->transform().position().xy()) * shotStrength;
    ShootTheBall(ClampShotVector(vector));
}

Vec2 vexoBehaviour::DecideShotDirection() {
    auto& vars = core::vars(app());
    auto* manager = dungeonKeeper::Instance(app());
    auto* shooter = coinShoot::Instance(app());

    // The collectible is picked about half the time once the other conditions hold. The draw
    // stands last, so a random number is used up only then; moving it would change a replayed
    // sequence.
    if (Collectible && Collectible->activeSelf() && manager && manager->GameTimer > 15.0f &&
        manager->BotSeesCollectible && !(shooter && shooter->botPowerupThisTurn) &&
        random().rangeFloat(0.0f, 100.0f) < 50.0f)
        return Collectible->transform().position().xy();

    float keeperX = KeeperPosition ? KeeperPosition->transform().position().x : 0.0f;
    // With the keeper more than 0.25 off centre the bot aims at the mirrored spot without a draw:
    // a keeper at x = 0.4 gives a target at x = -0.4.
    if (MyIce && MyIce->activeSelf() && std::fabs(keeperX) * 100.0f > 25.0f)
        return {-keeperX, vars.MinY - 0.1f};

    // A random point on the goal line, in hundredths, never within b of the keeper. The app's
    // random source stands in for a generator seeded from the clock, so runs can be replayed.
    float k = keeperX * 100.0f;
    int b = keeperBand(VexoLevel);
    int M = aimHalfWidth(VexoLevel);
    float r = static_cast<float>(random().rangeInt(-M, M));
    // A draw inside the band moves to the band's edge on its own side of the keeper. At level 1
    // with k = 10 and b = 22, a draw of 15 becomes 32 and a draw of -5 becomes -12.
    if (k <= r && r <= k + b)
        r = k + b;
    else if (k - b <= r && r < k)
        r = k - b;
    r = std::clamp(r, static_cast<float>(-M), static_cast<float>(M));
    return {r / 100.0f, vars.MinY - 0.1f};
}

Vec2 vexoBehaviour::ClampShotVector(Vec2 Sht) const {
    // A floor on the force, not a cap: the coin's speed cap still applies afterwards.
    if (Sht.length() < 300.0f) return Sht.normalized() * 300.0f;
    return Sht;
}

void vexoBehaviour::ShootTheBall(Vec2 shotVector) {
    if (coin) core::ShotMechanics::flick(*coin, shotVector);
    doubleShot -= 1;
    if (ShotsLeft && !ShotsLeft->isDestroyed())
        if (auto* text = ShotsLeft->getComponent<Text>())
            text->setText("x" + std::to_string(doubleShot));
    if (doubleShot > 0) {
        // Shoot() adds its own delay, so the last of several shots comes 3.5 to 4.8 s after the
        // one before. shotMade is not set yet, which keeps update() from ending the turn in
        // between.
        invoke("Shoot", 2.0f);
        return;
    }
    shotMade = true;
    if (auto* manager = dungeonKeeper::Instance(app())) manager->StopShotClock();
}

void vexoBehaviour::EndTurn() {
    shotMade = false;
    shotPrepared = false;
    handOverTurn(app(), core::Side::Own);
}

void vexoBehaviour::SendSmiley(std::string_view type, float probability) {
    auto mood = std::find_if(moods().begin(), moods().end(),
                             [type](const Mood& m) { return m.name == type; });
    // An unknown mood is ignored, and Smiley keeps its old value.
    if (mood == moods().end()) return;
    float n = static_cast<float>(mood->emotes.size());
    // Three emotes draw from 0 to 2.9, giving index 0, 1 or 2, with the last slightly rarer. The
    // min below guards the array's end.
    auto index = static_cast<size_t>(std::floor(random().rangeFloat(0.0f, n - 0.1f)));
    index = std::min(index, mood->emotes.size() - 1);
    Smiley = mood->emotes[index];
    // The probability is in percent. Smiley has already changed even when this draw shows nothing.
    if (probability > random().rangeFloat(0.0f, 100.0f))
        invoke("ActivateSmiley" + std::to_string(Smiley), 1.8f);
}

void vexoBehaviour::ActivateSmiley(int number) {
    if (GameObject* image = smiley(number)) image->setActive(true);
    invoke("HideSmiley", 1.0f);
}

void vexoBehaviour::HideSmiley() {
    for (int n = 1; n <= 8; ++n)
        if (GameObject* image = smiley(n)) image->setActive(false);
}

GameObject* vexoBehaviour::smiley(int number) const {
    const std::array<GameObject*, 8> images = {Smiley1, Smiley2, Smiley3, Smiley4,
                                               Smiley5, Smiley6, Smiley7, Smiley8};
    return number >= 1 && number <= 8 ? images[number - 1] : nullptr;
}

}  // namespace tiltaro::botmatch
