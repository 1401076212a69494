// The confirmation before leaving a match: the quit button shows the panel, "no" hides it, "yes"
// lets the running match leave what it holds and goes to the main menu.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro::presentation {

class SureQuit : public Component {
public:
    struct Def {
        GameObject* panel = nullptr;  // the confirmation, hidden at the start
    };

    SureQuit() = default;
    explicit SureQuit(Def def) : def_(def) {}

    void start() override;
    void QuitMatch();
    void NoSorry();
    void YesQuit();

private:
    Def def_;
};

}  // namespace tiltaro::presentation
