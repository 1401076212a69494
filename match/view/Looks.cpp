#include "match/view/Looks.h"

#include "core/ResourceNames.h"
#include "core/Rules.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::match {

void dressClassroom(int classroom, SpriteRenderer* backdrop, SpriteRenderer* desk,
                    Text* gameClock) {
    if (backdrop) backdrop->setSprite(core::classroomResource(classroom));
    if (desk) desk->setSprite(core::deskResource(classroom));
    if (gameClock) gameClock->color = core::ToColor(classroom == 2 ? "FDBB30" : "5E5E9A");
}

Color shotClockColor(bool warned) { return warned ? Color::red() : core::ToColor("FF8C42"); }

}  // namespace tiltaro::match
