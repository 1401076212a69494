// The platform services of the game in a browser page: Box2D, OpenAL over Web Audio, the page's
// storage and secret vault, fetch to the page's origin, WebSocket to tiltaro-rooms, the house ads.
#pragma once

#include <string>

namespace tiltaro {
class AppContext;
}

namespace tiltaro::web {

struct PageOrigin {
    std::string origin;    // "https://play.example:8443"
    std::string hostname;  // "play.example"
    bool secure = false;   // served over https
};

PageOrigin pageOrigin();

// Where the page's game finds the web service and the room service when the settings beside the
// page do not say: the web service at the page's own origin, the room service's WebSocket port
// on the page's host.
void applyPageDefaults(AppContext& app, const PageOrigin& page);

void installBrowserServices(AppContext& app, const PageOrigin& page);

}  // namespace tiltaro::web
