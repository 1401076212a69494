/*
 * Turns the stored steps into mix levels and panel rows. The preferences hold the only copy of a
 * step: Step writes it, then restoreSoundLevels and show each read it back through soundStep, so
 * the mix and the bars agree. SoundIcon stands apart and picks its picture from another object's
 * active flag at each lateUpdate.
 */
#include "presentation/SoundLevels.h"

#include <algorithm>
#include <string>

#include "platform/engine/AppContext.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"
#include "presentation/VolumeButtons.h"

namespace tiltaro::presentation {

namespace {

const char* keyOf(SoundGroup group) {
    return group == SoundGroup::Music ? "musicvolume" : "effectsvolume";
}

}  // namespace

int soundStep(AppContext& app, SoundGroup group) {
    IPreferences& prefs = app.prefs();
    if (!prefs.hasKey(keyOf(group))) return kSoundSteps;
    // A stored value out of range is limited as it is read: 14 gives 10, -2 gives 0.
    return std::clamp(prefs.getInt(keyOf(group)), 0, kSoundSteps);
}

void restoreSoundLevels(AppContext& app) {
    AudioMix& mix = app.service<AudioMix>();
    // The cast keeps this from being an integer division: step 7 gives 0.7, not 0.
    for (SoundGroup g : {SoundGroup::Music, SoundGroup::Effects})
        mix.set(g, float(soundStep(app, g)) / kSoundSteps);
}

void SoundSettings::start() {
    // The toggle lies in the closed panel and does not start before it opens.
    restoreMute(app(), VolumeUpButton, VolumeDownButton);
    setActive(Panel, false);
    show();
}

void SoundSettings::Open() {
    show();
    setActive(Panel, true);
}

void SoundSettings::Close() { setActive(Panel, false); }

void SoundSettings::Step(SoundGroup group, int by) {
    // At step 10 a plus stays at 10, which is stored and applied again.
    const int step = std::clamp(soundStep(app(), group) + by, 0, kSoundSteps);
    app().prefs().setInt(keyOf(group), step);
    restoreSoundLevels(app());
    show();
}

void SoundSettings::show() {
    const std::pair<Slider*, Text*> rows[] = {{MusicBar, MusicValue}, {EffectsBar, EffectsValue}};
    const SoundGroup groups[] = {SoundGroup::Music, SoundGroup::Effects};
    for (int i = 0; i < 2; ++i) {
        const int step = soundStep(app(), groups[i]);
        if (rows[i].first) rows[i].first->setValue(float(step) / kSoundSteps);
        if (rows[i].second) rows[i].second->setText(std::to_string(step * 10) + " %");
    }
}

void SoundIcon::lateUpdate() {
    Image* picture = gameObject().getComponent<Image>();
    // An unset OnWhileUp counts as sound off.
    const bool on = OnWhileUp && OnWhileUp->activeSelf();
    if (picture) picture->sprite = on ? "ui/volume_on" : "ui/volume_off";
}

}  // namespace tiltaro::presentation
