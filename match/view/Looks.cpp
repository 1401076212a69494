/*
 * Sets the sprites and colours that depend on the classroom or the shot warning, skipping each
 * widget that is null.
 */
#include "match/view/Looks.h"

#include "core/ResourceNames.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::match {

void dressClassroom(int classroom, SpriteRenderer* backdrop, SpriteRenderer* desk,
                    Text* gameClock) {
    if (backdrop) backdrop->setSprite(core::classroomResource(classroom));
    if (desk) desk->setSprite(core::deskResource(classroom));
    // Only 2 selects the second accent; every other number falls back to the first.
    if (gameClock) gameClock->color = classroom == 2 ? kClassroom2Accent : kClassroom1Accent;
}

Color shotClockColor(bool warned) { return warned ? Color::red() : kShotClockOrange; }

}  // namespace tiltaro::match
