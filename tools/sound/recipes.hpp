// Every sound of the pack by resource name, as a function that synthesises it.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "synth.hpp"

namespace tiltaro::sound {

struct Recipe {
  std::function<Buffer()> make;
  bool loop = false;  // loops keep their ends continuous instead of fading them out
};

using RecipeBook = std::map<std::string, Recipe>;

void addEffectRecipes(RecipeBook& book);
void addLoopRecipes(RecipeBook& book);

// One loudness for the whole pack: RMS of the audible part, with a peak ceiling.
inline constexpr double kTargetRms = 0.12;
inline constexpr double kPeakCeiling = 0.89;

}  // namespace tiltaro::sound
