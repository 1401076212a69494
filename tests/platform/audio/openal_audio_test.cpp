// Runs with OpenAL Soft's "null" output driver (set by CTest), so real sources mix without a
// sound card.
#include <gtest/gtest.h>

#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OpenAlAudioDevice.h"
#include "tests/platform/audio/SoundFiles.h"

namespace tiltaro {
namespace {

class OpenAlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.setEcho(false);
        audio = makeOpenAlAudio(sounds.dir(), log);
        // The factory returns the null device when no output opens, and the type tells the two
        // apart. The tests below are about real OpenAL sources, so they are skipped then.
        if (dynamic_cast<NullAudioDevice*>(audio.get()))
            GTEST_SKIP() << "OpenAL could not open an output";
    }
    testing::SoundFolder sounds;
    Log log;
    std::unique_ptr<IAudioDevice> audio;
};

TEST_F(OpenAlAudioTest, PlaysClipsFromBothFoldersAndFormats) {
    EXPECT_NEAR(audio->clipLength("beep"), 0.5f, 1e-3f);
    EXPECT_NEAR(audio->clipLength("music/menu"), 2.0f, 1e-3f);
    VoiceId music = audio->play("music/menu", 0.4f, 1.0f, true, 1.5f);
    ASSERT_NE(music, 0u);
    EXPECT_TRUE(audio->isPlaying(music));
    // Only a lower bound is checked, because the mixer runs on its own clock. A voice that ignored
    // its offset would be near 0 and fail.
    EXPECT_GE(audio->position(music), 1.4f) << "started at its offset";
    audio->stop(music);
    EXPECT_FALSE(audio->isPlaying(music));
}

TEST_F(OpenAlAudioTest, GlobalPauseHoldsAndResumesVoices) {
    VoiceId loop = audio->play("beep", 1.0f, 1.2f, true, 0.0f);
    audio->setPaused(true);
    // A voice started during the global pause must begin held: it counts as playing but stays near
    // its 0.5 s offset until the pause ends.
    VoiceId startedWhilePaused = audio->play("music/menu", 1.0f, 1.0f, false, 0.5f);
    // Read after pausing, since the mixer may have moved the loop on since play(). The update must
    // then leave this value unchanged.
    const float held = audio->position(loop);
    audio->update(0.1f);
    EXPECT_TRUE(audio->isPlaying(loop));
    EXPECT_TRUE(audio->isPlaying(startedWhilePaused));
    EXPECT_FLOAT_EQ(audio->position(loop), held);
    EXPECT_NEAR(audio->position(startedWhilePaused), 0.5f, 0.01f);
    audio->setPaused(false);
    EXPECT_FALSE(audio->paused());
    EXPECT_TRUE(audio->isPlaying(startedWhilePaused));
}

TEST_F(OpenAlAudioTest, UnplayableClipsAreLoggedOnce) {
    EXPECT_EQ(audio->play("missing", 1.0f, 1.0f, false, 0.0f), 0u);
    EXPECT_EQ(audio->play("missing", 1.0f, 1.0f, false, 0.0f), 0u);
    EXPECT_EQ(audio->play("broken", 1.0f, 1.0f, false, 0.0f), 0u);
    // Three plays fail but two errors are expected: one for "missing", which is tried twice, and
    // one for "broken".
    int lines = 0;
    for (const auto& l : log.lines()) lines += l.level == LogLevel::Error;
    EXPECT_EQ(lines, 2);
    EXPECT_TRUE(log.contains("\"missing\""));
}

}  // namespace
}  // namespace tiltaro
