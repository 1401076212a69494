/*
 * Checks the silent audio device, which makes no sound but tracks the position of each voice, so
 * that clips start, advance, loop and end as game code expects. Clip lengths come from real files
 * in a temporary folder, and time passes only through update(), so each position can be worked out
 * by hand. The last test puts the device into an app, where tick() moves it on and an AudioSource
 * notices the end of its clip.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipFiles.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/engine/AppContext.h"
#include "tests/platform/audio/SoundFiles.h"

namespace tiltaro {
namespace {

class NullAudioTest : public ::testing::Test {
protected:
    // The device is built from this folder's path and the log. Both are declared before it, so
    // they are also destroyed after it.
    testing::SoundFolder sounds;
    Log log;
    NullAudioDevice audio{sounds.dir(), log};
};

TEST_F(NullAudioTest, ClipLengthsComeFromTheFileHeaders) {
    const struct {
        const char* clip;
        float seconds;
    } cases[] = {
        {"beep", 0.5f},                           // <dir>/sounds/beep.wav
        {"sounds/beep", 0.5f},                    // <dir>/sounds/beep.wav by its full name
        {"music/menu", 2.0f},                     // <dir>/music/menu.ogg
        {"missing", 0.0f},     {"broken", 0.0f},  // not a sound file
    };
    for (const auto& c : cases) EXPECT_NEAR(audio.clipLength(c.clip), c.seconds, 1e-3f) << c.clip;
}

TEST_F(NullAudioTest, VoicesAdvanceByPitchAndEndAtTheClipsEnd) {
    VoiceId fast = audio.play("beep", 1.0f, 2.0f, false, 0.0f);
    VoiceId offset = audio.play("beep", 1.0f, 1.0f, false, 0.3f);
    ASSERT_NE(fast, 0u);
    ASSERT_NE(offset, fast);
    EXPECT_FLOAT_EQ(audio.position(offset), 0.3f);

    // Positions grow by time times pitch: fast reaches 0.1 * 2 = 0.2 and offset 0.3 + 0.1 = 0.4.
    // The next step takes them to 0.4 and 0.5, and the last 0.05 s brings fast to 0.5 as well.
    audio.update(0.1f);
    EXPECT_NEAR(audio.position(fast), 0.2f, 1e-5f);
    EXPECT_NEAR(audio.position(offset), 0.4f, 1e-5f);
    audio.update(0.1f);
    EXPECT_TRUE(audio.isPlaying(fast));
    EXPECT_FALSE(audio.isPlaying(offset)) << "0.3 + 0.2 reaches the end of a 0.5 s clip";
    audio.update(0.05f);
    EXPECT_FALSE(audio.isPlaying(fast));
    EXPECT_EQ(audio.voiceCount(), 0u);
}

TEST_F(NullAudioTest, LoopsWrapAndAMissingFileCountsAsOneSecond) {
    VoiceId loop = audio.play("beep", 1.0f, 1.0f, true, 0.4f);
    VoiceId ambience = audio.play("ambience/classroom", 1.0f, 1.0f, true, 14.5f);  // no such file
    VoiceId once = audio.play("ambience/classroom", 1.0f, 1.0f, false, 0.0f);
    // The 0.5 s loop goes from 0.4 to 0.7 and wraps to 0.2. The missing clip is treated as 1 s
    // long for playing, although clipLength() reports 0 for it, so the one-shot ends after 0.3 +
    // 0.7 s.
    audio.update(0.3f);
    EXPECT_NEAR(audio.position(loop), 0.2f, 1e-5f);
    EXPECT_NEAR(audio.position(ambience), 0.8f, 1e-5f) << "14.5 s into a looping 1 s clip is 0.5 s";
    audio.update(0.7f);
    EXPECT_TRUE(audio.isPlaying(loop));
    EXPECT_TRUE(audio.isPlaying(ambience));
    EXPECT_FALSE(audio.isPlaying(once));
}

TEST_F(NullAudioTest, GlobalPauseHoldsEveryVoice) {
    VoiceId music = audio.play("music/menu", 0.4f, 1.0f, false, 0.0f);
    audio.update(0.5f);
    audio.setPaused(true);
    EXPECT_TRUE(audio.paused());
    // Ten seconds is far beyond the 2 s clip, so this voice, which does not loop, would end if
    // paused time counted.
    audio.update(10.0f);
    EXPECT_TRUE(audio.isPlaying(music)) << "a paused voice is held, not ended";
    EXPECT_FLOAT_EQ(audio.position(music), 0.5f);
    audio.setPaused(false);
    audio.update(0.5f);
    EXPECT_FLOAT_EQ(audio.position(music), 1.0f);
}

TEST_F(NullAudioTest, StopVolumeAndBadRequests) {
    VoiceId v = audio.play("beep", 0.4f, 1.0f, true, 0.0f);
    audio.setVolume(v, 0.1f);
    EXPECT_FLOAT_EQ(audio.volume(v), 0.1f);
    audio.stop(v);
    EXPECT_FALSE(audio.isPlaying(v));
    audio.stop(v);
    audio.setPitch(v, 2.0f);  // unknown voices are ignored

    EXPECT_EQ(audio.play("", 1.0f, 1.0f, false, 0.0f), 0u);
    EXPECT_TRUE(log.contains("without a clip"));
    // A start at 3 s in a 0.5 s clip still gets an id, unlike the empty name above, which gives 0.
    VoiceId late = audio.play("beep", 1.0f, 1.0f, false, 3.0f);
    EXPECT_NE(late, 0u);
    EXPECT_FALSE(audio.isPlaying(late)) << "a one-shot started past its end is over";
}

TEST(NullAudioInContext, SoundSourceFinishesOnTheFrameClock) {
    testing::SoundFolder sounds;
    AppContext app;
    app.log().setEcho(false);
    app.setAudio(makeNullAudio(sounds.dir(), app.log()));
    auto& source = app.createObject("Panel").addComponent<AudioSource>();
    source.clip = "sounds/beep";
    source.play();
    // 20 frames of 0.02 s make 0.4 s, short of the 0.5 s clip; ten more make 0.6 s and pass its
    // end.
    for (int i = 0; i < 20; ++i) app.tick(0.02f);
    EXPECT_TRUE(source.isPlaying());
    for (int i = 0; i < 10; ++i) app.tick(0.02f);
    EXPECT_FALSE(source.isPlaying());
}

}  // namespace
}  // namespace tiltaro
