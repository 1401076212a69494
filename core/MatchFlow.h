// What the objects that outlive or overlay a match ask of it: the ads manager hands control back
// after an interstitial, the leave dialog lets the match let go of what it holds before the menu
// loads. The match manager of the scene lends it to the app context's registry
// (registry().find<core::IMatchFlow>()); with no match running there is none.
#pragma once

namespace tiltaro::core {

class IMatchFlow {
public:
    virtual ~IMatchFlow() = default;

    // The interstitial closed, failed or was not ready.
    virtual void CloseVideoAd() = 0;
    // The player confirmed leaving: leave a room the match holds (the bot match holds none).
    // The caller loads the menu afterwards in every case.
    virtual void LeaveMatch() = 0;
};

}  // namespace tiltaro::core
