// Lets the UI ask for text entry (system text input, IME, on-screen keyboard) while a field has
// focus. Reached as app.service<TextInputService>(); the window host installs the handler, a host
// without text entry leaves it empty and the request is only recorded.
#pragma once

#include <functional>
#include <utility>

namespace tiltaro {

class TextInputService {
public:
    void setTextInputActive(bool active) {
        if (active == active_) return;
        active_ = active;
        if (handler_) handler_(active_);
    }
    bool textInputActive() const { return active_; }

    // Host side; the handler is told the current state at once.
    void setHandler(std::function<void(bool)> handler) {
        handler_ = std::move(handler);
        if (handler_) handler_(active_);
    }

private:
    bool active_ = false;
    std::function<void(bool)> handler_;
};

}  // namespace tiltaro
