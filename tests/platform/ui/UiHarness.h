// A bare app context with helpers to lay out UI boxes, feed the pointer in reference pixels and
// step frames the way a host does (begin the frame, feed events, tick).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/AppContext.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::uitest {

struct UiHarness {
    AppContext app;

    // An object whose UiRect sits at a fixed top-left position and size inside its parent.
    GameObject& box(const std::string& name, Rect r, GameObject* parent = nullptr) {
        GameObject& o = app.createObject(name, "Untagged", parent);
        UiRect& u = UiRect::on(o);
        u.anchorMin = u.anchorMax = {0.0f, 0.0f};
        u.pivot = {0.0f, 0.0f};
        u.position = {r.x, r.y};
        u.size = {r.w, r.h};
        return o;
    }

    Button& button(const std::string& name, Rect r, int& clicks, GameObject* parent = nullptr) {
        GameObject& o = box(name, r, parent);
        o.addComponent<Image>();
        Button& b = o.addComponent<Button>();
        b.onClick = [&clicks] { ++clicks; };
        return b;
    }

    void frame() {
        app.input().beginFrame();
        app.tick(1.0f / 60.0f);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void press(Vec2 p) {
        app.input().beginFrame();
        app.input().pointerDown(p);
        app.tick(1.0f / 60.0f);
    }
    void move(Vec2 p) {
        app.input().beginFrame();
        app.input().pointerMove(p);
        app.tick(1.0f / 60.0f);
    }
    void release(Vec2 p) {
        app.input().beginFrame();
        app.input().pointerUp(p);
        app.tick(1.0f / 60.0f);
    }
    void tap(Vec2 p) {
        press(p);
        release(p);
    }
    // Press, move in steps to the end point, release there.
    void drag(Vec2 from, Vec2 to, int steps = 6) {
        press(from);
        for (int i = 1; i <= steps; ++i) move(from + (to - from) * (float(i) / steps));
        release(to);
    }
    void type(const std::string& text) {
        app.input().beginFrame();
        app.input().textInput(text);
        app.tick(1.0f / 60.0f);
    }
    void key(KeyEvent::Key k) {
        app.input().beginFrame();
        app.input().keyPressed(k);
        app.tick(1.0f / 60.0f);
    }

    DrawList draw() {
        DrawList list;
        app.buildDrawList(list);
        return list;
    }
    std::vector<std::string> drawnTexts() {
        std::vector<std::string> out;
        for (const DrawItem& item : draw().ui)
            if (item.kind == DrawItem::Kind::Text) out.push_back(item.text.text);
        return out;
    }
};

inline Vec2 centerOf(GameObject& o) { return UiRect::on(o).rect().center(); }

}  // namespace tiltaro::uitest
