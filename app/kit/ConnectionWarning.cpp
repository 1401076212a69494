/*
 * Builds a scene's hidden "no internet" banner and the checker that works it. The banner lies on
 * its own stretched layer, and its edge and both labels are children of one plate, so a single
 * setActive on the plate covers them all. The checker gets a pointer to that plate, and the caller
 * gets both back.
 */
#include "app/kit/ConnectionWarning.h"

#include "app/kit/UiKit.h"
#include "backend/InternetChecker.h"
#include "platform/ads/HouseAdOverlay.h"
#include "platform/engine/AppContext.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::app::kit {

namespace {
// The ad strip across the top of the screen, and the warning's darker lower edge.
constexpr float kStripHeight = 150.0f;
constexpr float kEdge = 5.0f;
constexpr Color kWarnEdge = Color::rgb(0xC8611F);
}  // namespace

ConnectionCheck buildConnectionCheck(AppContext& app) {
    GameObject& layer = stretch(app, "ConnectionWarning", nullptr);
    UiRect::on(layer).order = HouseAdOverlay::kDrawOrder + 1;
    Image& warning = plate(app, {.box = {.name = "NoInternet",
                                         .parent = &layer,
                                         .anchor = {0.5f, 0.0f},
                                         .size = {900, kStripHeight},
                                         .pivot = {0.5f, 0.0f}},
                                 .sprite = "ui/white",
                                 .color = kWarn,
                                 .catchesTaps = false});
    GameObject& strip = warning.gameObject();
    // Anchor and pivot both at y = 1 pin this strip to the plate's bottom: it covers 145 to 150 of
    // the 150 px height.
    plate(app, {.box = {.name = "NoInternetEdge",
                        .parent = &strip,
                        .anchor = {0.5f, 1.0f},
                        .size = {900, kEdge},
                        .pivot = {0.5f, 1.0f}},
                .sprite = "ui/white",
                .color = kWarnEdge,
                .catchesTaps = false});
    label(app, {.box = {.name = "NoInternetLabel",
                        .parent = &strip,
                        .anchor = {0.5f, 0.0f},
                        .position = {0, 58},
                        .size = {820, 64}},
                .text = "No internet connection",
                .style = heading(48, kPaper)});
    label(app, {.box = {.name = "NoInternetHint",
                        .parent = &strip,
                        .anchor = {0.5f, 0.0f},
                        .position = {0, 108},
                        .size = {820, 40}},
                .text = "Trying again every few seconds",
                .style = body(30, kPaper)});
    strip.setActive(false);
    // The checker sits on an object of its own, not under the strip. As a child it would be
    // switched off together with the warning it has to bring back.
    auto& checker = app.createObject("InternetChecker").addComponent<backend::InternetChecker>();
    checker.NoInternet = &strip;
    return {&strip, &checker};
}

}  // namespace tiltaro::app::kit
