// Small null-safe chores on the menu's widgets, shared by the menu controller and the profile
// editor: show or hide, set a label, read a field.
#pragma once

#include <string>

#include "backend/SceneRef.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::backend {

using tiltaro::setActive;
inline void setActive(const SceneRef<GameObject>& object, bool active) {
    setActive(object.get(), active);
}

inline bool isShown(const SceneRef<GameObject>& object) {
    GameObject* o = object.get();
    return o && o->activeSelf();
}

// The label of an object that carries one (on itself or a child).
inline Text* labelOf(GameObject* object) {
    return object ? object->getComponentInChildren<Text>() : nullptr;
}
inline Text* labelOf(const SceneRef<GameObject>& object) { return labelOf(object.get()); }

inline void setText(Text* label, std::string text) {
    if (label) label->setText(std::move(text));
}
inline void setText(const SceneRef<Text>& label, std::string text) {
    setText(label.get(), std::move(text));
}

inline std::string fieldText(const SceneRef<InputField>& field) {
    InputField* f = field.get();
    return f ? f->text : std::string();
}

}  // namespace tiltaro::backend
