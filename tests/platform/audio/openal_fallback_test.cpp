// Runs with an OpenAL driver list that matches no output (set by CTest).
#include <gtest/gtest.h>

#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OpenAlAudioDevice.h"
#include "tests/platform/audio/SoundFiles.h"

namespace tiltaro {
namespace {

TEST(OpenAlFallback, WithoutADeviceWarnsOnceAndPlaysSilently) {
    testing::SoundFolder sounds;
    Log log;
    log.setEcho(false);
    auto audio = makeOpenAlAudio(sounds.dir(), log);
    ASSERT_NE(dynamic_cast<NullAudioDevice*>(audio.get()), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    VoiceId v = audio->play("beep", 1.0f, 1.0f, false, 0.0f);
    EXPECT_TRUE(audio->isPlaying(v));
    EXPECT_NEAR(audio->clipLength("beep"), 0.5f, 1e-3f);
}

}  // namespace
}  // namespace tiltaro
