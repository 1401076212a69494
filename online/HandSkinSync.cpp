/*
 * Dresses a player's hand, and the keeper finger at that player's end, in one skin. The owner's
 * copy reads the skin from the preferences in start, then sends and reapplies it on a frame count;
 * the other copy waits for ShowMySkin. Both end in showSkin, which derives the desk end from who
 * owns the hand.
 */
#include "online/HandSkinSync.h"

#include "core/HandSkin.h"
#include "core/ProfileStore.h"
#include "online/CallGate.h"
#include "online/DeskEnds.h"
#include "online/NetCatalogue.h"
#include "online/OnlineKeeper.h"
#include "platform/engine/AppContext.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/Preferences.h"

namespace tiltaro::online {

void HandSkinSync::awake() {
    view_ = gameObject().getComponent<NetworkView>();
    if (view_)
        CallGate::bind(app(), *view_, rpc::ShowMySkin, [this](std::string s) { ShowMySkin(s); });
}

void HandSkinSync::start() {
    IPreferences& prefs = app().prefs();
    // Must hold text that parseSkin accepts, because start and update dereference the parsed
    // result without a test.
    mySkin_ = "1";
    if (core::profile::isLoggedIn(prefs) && prefs.hasKey("skincolor")) {
        const std::string stored = prefs.getString("skincolor");
        if (core::parseSkin(stored))
            mySkin_ = stored;
        else
            log().warning("Stored skin \"" + stored + "\" is not 1 to 4; the hand shows skin 1.");
    }
    if (view_ && view_->isMine()) showSkin(*core::parseSkin(mySkin_));
}

void HandSkinSync::update() {
    if (!view_ || !view_->isMine()) return;
    if (app().time().frameCount % kEveryFrames != 0) return;
    if (app().hasNetwork() && app().network().inRoom()) net::send(*view_, rpc::ShowMySkin, mySkin_);
    // showSkin passes over a keeper it can't find, so this repeat also dresses one that appears
    // after start.
    showSkin(*core::parseSkin(mySkin_));
}

void HandSkinSync::ShowMySkin(const std::string& skinColor) {
    auto skin = core::parseSkin(skinColor);
    if (!skin) {
        log().error("The opponent's skin \"" + skinColor + "\" is not 1 to 4; ignored.");
        return;
    }
    // The owner keeps repeating its skin, so an unchanged one stops here before any sprite is
    // touched.
    if (skinColor == opponentSkin_) return;
    opponentSkin_ = skinColor;
    if (view_ && !view_->isMine()) showSkin(*skin);
}

void HandSkinSync::showSkin(int skin) {
    if (auto* hand = gameObject().getComponent<SpriteRenderer>())
        hand->setSprite(core::handResource(skin));
    const bool mine = view_ && view_->isMine();
    const DeskEnd own = ownEnd(app());
    // If this phone's own end is Top, the opponent's skin goes to the keeper at Bottom.
    const DeskEnd end = mine ? own : (own == DeskEnd::Bottom ? DeskEnd::Top : DeskEnd::Bottom);
    if (auto* keeper = OnlineKeeper::at(app(), end))
        if (auto* finger = keeper->gameObject().getComponent<SpriteRenderer>())
            finger->setSprite(core::fingerResource(skin));
}

}  // namespace tiltaro::online
