// What every match mode shows alike: the classroom's pictures with the clock in the classroom's
// accent, and the shot clock's colours.
#pragma once

#include "platform/engine/Math.h"

namespace tiltaro {
class SpriteRenderer;
class Text;
}  // namespace tiltaro

namespace tiltaro::match {

inline constexpr Color kShotClockOrange = Color::rgb(0xFF8C42);
inline constexpr Color kClassroom1Accent = Color::rgb(0x5E5E9A);  // slate
inline constexpr Color kClassroom2Accent = Color::rgb(0xFDBB30);  // gold

// Classroom 1 or 2: its backdrop and desk art, and the match clock in its accent.
void dressClassroom(int classroom, SpriteRenderer* backdrop, SpriteRenderer* desk, Text* gameClock);

// The shot clock's colour: red while the shooter is told to shoot, orange otherwise.
Color shotClockColor(bool warned);

}  // namespace tiltaro::match
