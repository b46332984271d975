#include "platform/sdl/audio_mixer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "mixer_recorder.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/wave_decoder.h"
#include "platform/waiting.h"

namespace tavrin {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using test::makeWave;
using test::Recorder;

std::vector<int16_t> render(AudioMixer& mixer, size_t count) {
  std::vector<int16_t> out(count);
  mixer.render(out);
  return out;
}

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (previous_) {
      setenv(name_, previous_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

// Waits until the mixer has put its device to sleep after a silence; false if it never does.
bool waitUntilAsleep(AudioMixer& mixer) {
  const auto deadline = steady_clock::now() + std::chrono::seconds(5);
  while (mixer.deviceId() != 0) {
    if (steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return true;
}

TEST(WaveDecoder, ConvertsEveryPcmShapeToMonoAtTheMixerRate) {
  struct Case {
    int rate, bits, channels, frames, value;
    size_t expectedSamples;
    int expectedLevel;
  };
  const Case cases[] = {
      {11025, 16, 1, 110, 8000, 220, 8000},      // the key click: 0.01 s
      {11025, 16, 1, 3748, -5000, 7496, -5000},  // a longer 16-bit sound
      {8000, 8, 1, 14480, 192, 39910, 64 << 8},  // 8-bit, 8000 Hz: 1.81 s
      {22050, 16, 2, 2000, 4000, 2000, 4000},    // stereo at the mixer's rate
      {44100, 16, 1, 4410, 3000, 2205, 3000},    // downsampled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz " + std::to_string(c.bits) + " bit");
    const std::vector<int16_t> samples =
        decodeWave(makeWave(c.rate, c.bits, c.channels, c.frames, c.value), kMixerSampleRate);
    // The resampler may shave a few frames, but must not lose the tail (hundreds of frames).
    EXPECT_NEAR(static_cast<double>(samples.size()), static_cast<double>(c.expectedSamples), 8.0);
    ASSERT_FALSE(samples.empty());
    // Away from the edges (where the resampling filter ramps) the level is kept.
    EXPECT_NEAR(samples[samples.size() / 2], c.expectedLevel, 300);
    EXPECT_NEAR(samples[samples.size() - samples.size() / 8], c.expectedLevel, 300);
  }
}

TEST(WaveDecoder, DamagedDataDecodesToNothing) {
  const std::vector<uint8_t> good = makeWave(11025, 16, 1, 2000, 1000);
  std::vector<uint8_t> truncated(good.begin(), good.begin() + 44 + 1000);
  std::vector<uint8_t> garbage(3000);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 131 + 7);
  std::vector<uint8_t> riffGarbage = garbage;
  std::memcpy(riffGarbage.data(), "RIFF\xff\xff\xff\x7fWAVE", 12);
  std::vector<uint8_t> noChannels = good;
  noChannels[22] = 0;
  std::vector<uint8_t> hugeData = good;
  hugeData[40] = hugeData[41] = hugeData[42] = 0xff;  // data chunk far longer than the file
  std::vector<uint8_t> unknownFormat = good;
  unknownFormat[20] = 0x55;  // MPEG layer 3
  const std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 12);

  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"empty", {}},
      {"header only", headerOnly},
      {"truncated data", truncated},
      {"garbage", garbage},
      {"RIFF then garbage", riffGarbage},
      {"no channels", noChannels},
      {"data size past the end", hugeData},
      {"unknown format", unknownFormat},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(decodeWave(bytes, kMixerSampleRate).empty());
  }
}

TEST(AudioMixer, DamagedWavesPlayNothingAndLeaveTheCurrentSound) {
  AudioMixer mixer(AudioMixer::Output::kManual);
  Recorder recorder(mixer);
  mixer.play("keyok", makeWave(22050, 16, 1, 2000, 1000), false);
  const std::vector<uint8_t> good = makeWave(11025, 16, 1, 2000, 1000);
  mixer.play("truncated", std::vector<uint8_t>(good.begin(), good.begin() + 500), false);
  mixer.play("garbage", std::vector<uint8_t>(700, 0xA5), false);
  // Synchronous play of a damaged wave must return at once rather than wait for nothing.
  mixer.play("empty", {}, true);
  const std::vector<int16_t> out = render(mixer, 256);
  EXPECT_EQ(out.front(), 1000);
  EXPECT_EQ(out.back(), 1000);
}

TEST(AudioMixer, NewEffectReplacesTheOneStillPlaying) {
  AudioMixer mixer(AudioMixer::Output::kManual);
  Recorder recorder(mixer);
  mixer.play("keybad", makeWave(22050, 16, 1, 5000, 1000), false);
  EXPECT_EQ(render(mixer, 256).back(), 1000);
  mixer.play("hal", makeWave(22050, 16, 1, 300, -2000), false);
  const std::vector<int16_t> out = render(mixer, 512);
  EXPECT_EQ(out[0], -2000);
  EXPECT_EQ(out[299], -2000);
  EXPECT_EQ(out[300], 0) << "the first sound must not come back after the second ends";
  EXPECT_EQ(out[511], 0);
  // Playing the same sound again starts it from the beginning.
  mixer.play("hal", {}, false);  // cached by name, so the bytes are not needed again
  EXPECT_EQ(render(mixer, 256).front(), -2000);
  EXPECT_EQ(recorder.samplesOf(AudioMixer::kEffectsChannel).size(), 256u + 300u + 256u);
}

TEST(AudioMixer, EffectsAndSpeechChannelsAreMixedWithClipping) {
  AudioMixer mixer(AudioMixer::Output::kManual);
  Recorder recorder(mixer);
  std::unique_ptr<SpeechChannel> first = mixer.openSpeechChannel();
  std::unique_ptr<SpeechChannel> second = mixer.openSpeechChannel();
  EXPECT_NE(first->id(), second->id());
  EXPECT_NE(first->id(), AudioMixer::kEffectsChannel);

  mixer.play("click", makeWave(22050, 16, 1, 100, 2000), false);
  EXPECT_EQ(first->push(std::vector<int16_t>(200, 3000)), 200u);
  EXPECT_EQ(first->push(std::vector<int16_t>(100, 30000)), 300u);
  second->push(std::vector<int16_t>(400, 5000));
  second->push(std::vector<int16_t>(50, -30000));
  second->push(std::vector<int16_t>(50, -5000));
  first->push(std::vector<int16_t>(100, 0));
  first->push(std::vector<int16_t>(100, -30000));

  const std::vector<int16_t> out = render(mixer, 512);
  EXPECT_EQ(out[0], 2000 + 3000 + 5000);
  EXPECT_EQ(out[150], 3000 + 5000);
  EXPECT_EQ(out[250], 32767);
  EXPECT_EQ(out[350], 5000);
  EXPECT_EQ(out[420], -32768);
  EXPECT_EQ(out[470], -32768);
  EXPECT_EQ(out[511], 0);
  EXPECT_EQ(first->consumedPosition(), 500u);
  EXPECT_EQ(second->consumedPosition(), 500u);

  // One device buffer carried the effect and both voices at once.
  std::vector<int> channels;
  for (const auto& block : recorder.blocks()) channels.push_back(block.channel);
  EXPECT_EQ(channels, (std::vector<int>{AudioMixer::kEffectsChannel, first->id(), second->id(),
                                        AudioMixer::kMixedOutput}));
}

TEST(AudioMixer, ClosingAChannelDropsWhatItHadNotPlayed) {
  AudioMixer mixer(AudioMixer::Output::kManual);
  auto channel = mixer.openSpeechChannel();
  channel->push(std::vector<int16_t>(1000, 1234));
  channel.reset();
  EXPECT_EQ(render(mixer, 256)[0], 0);
}

TEST(AudioMixer, SilentMixerNeverWaits) {
  AudioMixer mixer(AudioMixer::Output::kSilent);
  EXPECT_TRUE(mixer.silent());
  const auto start = steady_clock::now();
  mixer.play("snore", makeWave(8000, 8, 1, 14480, 200), true);
  auto channel = mixer.openSpeechChannel();
  const uint64_t end = channel->push(std::vector<int16_t>(22050, 1000));
  channel->waitConsumed(end);
  EXPECT_EQ(channel->consumedPosition(), end);
  EXPECT_LT(steady_clock::now() - start, milliseconds(200));
}

TEST(AudioMixer, SynchronousPlayReturnsOnceTheDeviceHasConsumedTheSound) {
  AudioMixer mixer;  // the tests run with SDL_AUDIODRIVER=dummy, which plays in real time
  ASSERT_FALSE(mixer.silent());
  Recorder recorder(mixer);
  const auto start = steady_clock::now();
  mixer.play("pos1", makeWave(11025, 16, 1, 3308, 5000), true);  // 0.3 s
  const auto returned = steady_clock::now();
  EXPECT_GE(returned - start, milliseconds(250));
  EXPECT_LT(returned - start, milliseconds(1500));
  const std::vector<int16_t> played = recorder.samplesOf(AudioMixer::kEffectsChannel);
  EXPECT_NEAR(static_cast<double>(played.size()), 6616.0, 3.0);
  for (const auto& block : recorder.blocks()) EXPECT_LE(block.handedAt, returned);
}

// Which device buffer after `from` (counted from 1) first carried the effects channel; 0 when
// none did within five seconds.
size_t bufferCarryingEffect(Recorder& recorder, size_t from) {
  const auto deadline = steady_clock::now() + std::chrono::seconds(5);
  while (steady_clock::now() < deadline) {
    const std::vector<Recorder::Block> blocks = recorder.blocks();
    size_t buffers = 0;
    for (size_t i = from; i < blocks.size(); ++i) {
      if (blocks[i].channel == AudioMixer::kEffectsChannel) return buffers + 1;
      if (blocks[i].channel == AudioMixer::kMixedOutput) ++buffers;
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  return 0;
}

// A key's click goes out in the next device buffer, whole and in order, whether the device was
// asleep or already playing.
TEST(AudioMixer, ClickGoesOutInTheNextDeviceBuffer) {
  AudioMixer mixer;
  ASSERT_FALSE(mixer.silent());
  Recorder recorder(mixer);
  const std::vector<uint8_t> click = makeWave(11025, 16, 1, 110, 9000);
  for (int press = 0; press < 3; ++press) {
    SCOPED_TRACE("press " + std::to_string(press));
    // A buffer may be in the making as the key goes down: the click is in it or the next one.
    const size_t from = recorder.blocks().size();
    mixer.expectSound();
    mixer.play("keyok", click, false);
    const size_t buffer = bufferCarryingEffect(recorder, from);
    EXPECT_GE(buffer, 1u);
    EXPECT_LE(buffer, 2u);
    EXPECT_EQ(mixer.deviceBufferFrames(), kMixerBufferFrames);
    std::this_thread::sleep_for(milliseconds(50));
  }
  const std::vector<int16_t> once = decodeWave(click, kMixerSampleRate);
  std::vector<int16_t> thrice;
  for (int i = 0; i < 3; ++i) thrice.insert(thrice.end(), once.begin(), once.end());
  EXPECT_EQ(recorder.samplesOf(AudioMixer::kEffectsChannel), thrice);
}

TEST(AudioMixer, SpeechChannelWaitFollowsTheDevice) {
  AudioMixer mixer;
  ASSERT_FALSE(mixer.silent());
  auto channel = mixer.openSpeechChannel();
  const auto start = steady_clock::now();
  const uint64_t end = channel->push(std::vector<int16_t>(kMixerSampleRate / 4, 100));
  channel->waitConsumed(end);
  EXPECT_EQ(channel->consumedPosition(), end);
  EXPECT_GE(steady_clock::now() - start, milliseconds(200));
}

TEST(AudioMixer, UnknownDriverFallsBackToTheDummyDriver) {
  std::string errors;
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    testing::internal::CaptureStderr();
    {
      AudioMixer mixer;
      EXPECT_TRUE(mixer.openNow());
      EXPECT_FALSE(mixer.silent());
      EXPECT_EQ(mixer.driverName(), "dummy");
    }
    errors = testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(errors.rfind("tavrin: no audio device: ", 0), 0u) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);
}

// The event thread keeps serving the desktop while a synchronous sound or utterance plays, and
// every wait ends at once when the programme is ending.
TEST(AudioMixer, WaitsServeTheDesktopAndEndAtOnceWhenTheProgrammeEnds) {
  AudioMixer mixer;
  ASSERT_FALSE(mixer.silent());
  std::vector<steady_clock::time_point> served;
  bool ending = false;
  setWaitServer([&] {
    served.push_back(steady_clock::now());
    return !ending;
  });
  const auto start = steady_clock::now();
  mixer.play("pos1", makeWave(11025, 16, 1, 5513, 5000), true);  // 0.5 s
  const auto returned = steady_clock::now();
  EXPECT_GE(returned - start, milliseconds(450));
  ASSERT_GE(served.size(), 5u);
  // Served all through the sound, not only at its ends: no stretch near its whole length without
  // serving (the bound is wide, so that a loaded machine's late wake-ups do not count).
  auto last = start;
  for (const auto& at : served) {
    EXPECT_LT(at - last, milliseconds(400));
    last = at;
  }
  EXPECT_LT(returned - last, milliseconds(400));

  ending = true;
  const auto endingAt = steady_clock::now();
  mixer.play("pos2", makeWave(11025, 16, 1, 22050, 5000), true);  // 2 s
  auto channel = mixer.openSpeechChannel();
  channel->waitConsumed(channel->push(std::vector<int16_t>(2 * kMixerSampleRate, 300)));
  // Neither waited for its two seconds.
  EXPECT_LT(steady_clock::now() - endingAt, milliseconds(1000));
  setWaitServer({});
}

// Plays a 0.3 s sound synchronously and returns how long the call took.
steady_clock::duration timedSynchronousPlay(AudioMixer& mixer, int value) {
  const auto start = steady_clock::now();
  mixer.play("pos" + std::to_string(value), makeWave(11025, 16, 1, 3308, value), true);
  return steady_clock::now() - start;
}

TEST(AudioMixer, LostDeviceGoesSilentAndComesBackWhenReopened) {
  AudioMixer mixer;
  ASSERT_TRUE(mixer.openNow());
  ASSERT_NE(mixer.deviceId(), 0u);
  auto channel = mixer.openSpeechChannel();
  const uint64_t queued = channel->push(std::vector<int16_t>(kMixerSampleRate, 700));  // 1 s
  mixer.play("snore", makeWave(11025, 16, 1, 11025, 900), false);

  testing::internal::CaptureStderr();
  mixer.markDeviceLost();
  EXPECT_TRUE(mixer.deviceLost());
  EXPECT_FALSE(mixer.silent());
  // What was queued is dropped, so the engine's running state becomes done.
  EXPECT_EQ(channel->consumedPosition(), queued);
  {
    Recorder whileLost(mixer);
    const auto start = steady_clock::now();
    // Neither waits for its sound to be played (0.3 s, then 1 s): a loaded machine's slowness
    // stays well within that.
    EXPECT_LT(timedSynchronousPlay(mixer, 1111), milliseconds(300));
    const uint64_t end = channel->push(std::vector<int16_t>(kMixerSampleRate, 1234));
    channel->waitConsumed(end);
    EXPECT_EQ(channel->consumedPosition(), end);
    EXPECT_LT(steady_clock::now() - start, milliseconds(1000));
    mixer.markDeviceLost();  // told twice: no harm, one message
    EXPECT_TRUE(whileLost.blocks().empty());
  }

  Recorder recorder(mixer);
  ASSERT_TRUE(mixer.reopenLostDevice());
  EXPECT_FALSE(mixer.deviceLost());
  EXPECT_NE(mixer.deviceId(), 0u);
  EXPECT_TRUE(mixer.reopenLostDevice()) << "nothing to do once back";
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_EQ(messages,
            "tavrin: audio device lost; carrying on without sound\n"
            "tavrin: audio device back\n");

  // Sound goes on normally, and nothing pushed or played while lost comes out late.
  const steady_clock::duration took = timedSynchronousPlay(mixer, 2222);
  EXPECT_GE(took, milliseconds(250));
  EXPECT_LT(took, milliseconds(1500));
  const std::vector<int16_t> effects = recorder.samplesOf(AudioMixer::kEffectsChannel);
  // Only the new sound: the 1 s one cut off by the loss would be three times as long.
  EXPECT_NEAR(static_cast<double>(effects.size()), 6616.0, 3.0);
  ASSERT_FALSE(effects.empty());
  EXPECT_NEAR(effects[effects.size() / 2], 2222, 300);
  EXPECT_TRUE(recorder.speech().empty());
  const uint64_t end = channel->push(std::vector<int16_t>(kMixerSampleRate / 10, 300));
  channel->waitConsumed(end);
  EXPECT_EQ(recorder.speech(), std::vector<int16_t>(kMixerSampleRate / 10, 300));
}

// The platform hands SDL's own device events to the mixer, as the tutor wires them.
TEST(AudioMixer, SdlDeviceEventsReachTheMixerThroughThePlatform) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  {
    AudioMixer mixer;
    ASSERT_TRUE(mixer.openNow());
    SdlPlatform platform;
    platform.setAudioDeviceHook(
        [&mixer](bool added, uint32_t which) { mixer.onDeviceChange(added, which); });
    platform.setAudioRetryHook([&mixer] { return mixer.reopenLostDevice(); });
    auto deliver = [&](uint32_t type, uint32_t which, uint8_t capture) {
      SDL_Event event{};
      event.type = type;
      event.adevice.which = which;
      event.adevice.iscapture = capture;
      ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
      SDL_Event got;
      while (SDL_PollEvent(&got)) platform.handleAudioDeviceEvent(got);
    };

    testing::internal::CaptureStderr();
    const uint32_t id = mixer.deviceId();
    deliver(SDL_AUDIODEVICEREMOVED, id + 1, 0);  // some other device
    deliver(SDL_AUDIODEVICEREMOVED, id, 1);      // a microphone: not ours
    EXPECT_FALSE(mixer.deviceLost());
    deliver(SDL_AUDIODEVICEREMOVED, id, 0);
    EXPECT_TRUE(mixer.deviceLost());
    EXPECT_LT(timedSynchronousPlay(mixer, 3333), milliseconds(100));

    deliver(SDL_AUDIODEVICEADDED, 0, 0);
    EXPECT_FALSE(mixer.deviceLost());
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 2) << messages;
    EXPECT_GE(timedSynchronousPlay(mixer, 4444), milliseconds(250));

    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    EXPECT_FALSE(platform.handleAudioDeviceEvent(other));
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Through a silence the device is closed (SDL's audio thread would otherwise wake every buffer);
// a sound, or a key that announces one, opens it again, and nothing played meanwhile is lost.
// Speech nobody asked for opens a relaxed device; a key while it plays brings a responsive one.
TEST(AudioMixer, DeviceSleepsThroughSilenceAndWakesForTheNextSound) {
  AudioMixer mixer;
  ASSERT_TRUE(mixer.openNow());
  Recorder recorder(mixer);
  auto channel = mixer.openSpeechChannel();
  const std::vector<uint8_t> click = makeWave(11025, 16, 1, 110, 9000);
  const std::vector<int16_t> clickSamples = decodeWave(click, kMixerSampleRate);

  // An utterance longer than the silence that puts the device to sleep is heard to its end.
  const std::vector<int16_t> utterance(kMixerSampleRate * 23 / 10, 640);
  channel->waitConsumed(channel->push(utterance));
  EXPECT_EQ(recorder.speech(), utterance);

  ASSERT_TRUE(waitUntilAsleep(mixer)) << "still awake long after the last sound";
  EXPECT_FALSE(mixer.deviceLost());
  EXPECT_FALSE(mixer.silent());

  // A key goes down: the device wakes while the tutor decides; the click goes out in its first
  // buffer and the word that follows plays in full.
  size_t from = recorder.blocks().size();
  mixer.expectSound();
  mixer.play("keyok", click, false);
  const std::vector<int16_t> word(kMixerSampleRate / 4, -900);
  channel->waitConsumed(channel->push(word));
  size_t buffer = bufferCarryingEffect(recorder, from);
  EXPECT_GE(buffer, 1u);
  EXPECT_LE(buffer, 2u);
  EXPECT_EQ(mixer.deviceBufferFrames(), kMixerBufferFrames);
  EXPECT_EQ(recorder.samplesOf(AudioMixer::kEffectsChannel), clickSamples);
  std::vector<int16_t> said = utterance;
  said.insert(said.end(), word.begin(), word.end());
  EXPECT_EQ(recorder.speech(), said) << "the word was not heard in full";

  // Speech nobody asked for (a hint to a learner who hesitates) wakes a relaxed device, which
  // wakes the machine a few times a second instead of eighty.
  ASSERT_TRUE(waitUntilAsleep(mixer));
  const std::vector<int16_t> hint(kMixerSampleRate, 320);
  const uint64_t hintEnd = channel->push(hint);
  const uint64_t hintStart = said.size();
  const auto deadline = steady_clock::now() + std::chrono::seconds(5);
  while (channel->consumedPosition() < hintStart + kRelaxedBufferFrames &&
         steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(5));
  EXPECT_EQ(mixer.deviceBufferFrames(), kRelaxedBufferFrames);
  EXPECT_LT(channel->consumedPosition(), hintEnd) << "the hint should still be playing";

  // A key goes down in the middle of it: the click goes out in the first buffer of a responsive
  // device; the hint goes on to its end, then the word that answers the key.
  from = recorder.blocks().size();
  mixer.expectSound();
  mixer.play("keyok", click, false);
  const std::vector<int16_t> answer(kMixerSampleRate / 4, -700);
  channel->waitConsumed(channel->push(answer));
  EXPECT_EQ(mixer.deviceBufferFrames(), kMixerBufferFrames);
  buffer = bufferCarryingEffect(recorder, from);
  ASSERT_GE(buffer, 1u);
  // Counted in responsive buffers: the relaxed device's last ones leave the click alone.
  const std::vector<Recorder::Block> blocks = recorder.blocks();
  size_t responsiveBefore = 0, seen = 0;
  for (size_t i = from; i < blocks.size() && seen + 1 < buffer; ++i) {
    if (blocks[i].channel != AudioMixer::kMixedOutput) continue;
    ++seen;
    if (blocks[i].samples.size() == size_t(kMixerBufferFrames)) ++responsiveBefore;
  }
  EXPECT_LE(responsiveBefore, 1u);
  std::vector<int16_t> clicks = clickSamples;
  clicks.insert(clicks.end(), clickSamples.begin(), clickSamples.end());
  EXPECT_EQ(recorder.samplesOf(AudioMixer::kEffectsChannel), clicks);
  // Every sample of speech once, in order: nothing heard twice, nothing left out.
  said.insert(said.end(), hint.begin(), hint.end());
  said.insert(said.end(), answer.begin(), answer.end());
  EXPECT_EQ(recorder.speech(), said);
}

// A clock the test moves by hand, for the answer to a key on a manual mixer.
struct HandClock {
  steady_clock::time_point now = steady_clock::time_point{} + std::chrono::hours(1);
  AudioMixer::Clock reader() {
    return [this] { return now; };
  }
};

// What a key's answer asks of the device, step by step on a manual mixer: nothing here depends
// on how fast the machine runs.
TEST(AudioMixer, AnswerToAKeyWantsTheResponsiveDeviceUntilItHasBeenHeard) {
  HandClock clock;
  AudioMixer mixer(AudioMixer::Output::kManual, clock.reader());
  auto channel = mixer.openSpeechChannel();
  const std::vector<int16_t> answer(kMixerSampleRate / 4, 500);
  const std::vector<int16_t> hint(kMixerSampleRate / 2, -400);

  EXPECT_FALSE(mixer.answering()) << "no key yet";
  mixer.expectSound();
  EXPECT_TRUE(mixer.answering()) << "the tutor is still deciding what to say";
  channel->push(answer, SpeechOrigin::kAnswer);
  clock.now += milliseconds(100);
  render(mixer, answer.size() / 2);
  EXPECT_TRUE(mixer.answering()) << "half heard";
  render(mixer, answer.size() - answer.size() / 2);
  EXPECT_FALSE(mixer.answering()) << "heard in full, long before the key's two seconds";

  // A hint nobody asked for does not open the window again; the next key's answer does.
  channel->push(hint, SpeechOrigin::kUnasked);
  EXPECT_FALSE(mixer.answering());
  mixer.expectSound();
  EXPECT_TRUE(mixer.answering());
  channel->clear();
  render(mixer, kMixerBufferFrames);
  clock.now += milliseconds(2100);
  EXPECT_FALSE(mixer.answering()) << "a key without a spoken answer keeps it two seconds";
}

// The answer that waits behind earlier speech (a menu line behind the one before it) keeps the
// device responsive until it begins, however long that takes; a long answer goes on relaxed once
// the key's two seconds are over; an answer cut short is not waited for.
TEST(AudioMixer, AnswerKeepsTheResponsiveDeviceUntilItBeginsAndTwoSecondsAtMost) {
  HandClock clock;
  AudioMixer mixer(AudioMixer::Output::kManual, clock.reader());
  auto channel = mixer.openSpeechChannel();
  const std::vector<int16_t> before(kMixerSampleRate * 3, 300);
  const std::vector<int16_t> answer(kMixerSampleRate * 3, 700);

  channel->push(before, SpeechOrigin::kUnasked);
  mixer.expectSound();
  channel->push(answer, SpeechOrigin::kAnswer);
  clock.now += milliseconds(2900);
  render(mixer, before.size() - 10);
  EXPECT_TRUE(mixer.answering()) << "the answer has not begun";
  render(mixer, 10);
  EXPECT_TRUE(mixer.answering()) << "about to begin";
  render(mixer, kMixerBufferFrames);
  EXPECT_FALSE(mixer.answering()) << "begun, and the key's two seconds are over";

  mixer.expectSound();
  channel->push(answer, SpeechOrigin::kAnswer);
  clock.now += milliseconds(1500);
  render(mixer, kMixerSampleRate);
  EXPECT_TRUE(mixer.answering()) << "a next key may still come";
  clock.now += milliseconds(600);
  EXPECT_FALSE(mixer.answering());

  mixer.expectSound();
  channel->clear();
  channel->push(answer, SpeechOrigin::kAnswer);
  channel->clear();
  render(mixer, kMixerBufferFrames);
  EXPECT_FALSE(mixer.answering()) << "the cut answer is as good as heard";
}

// On the real device: once a key's answer has been heard, a hint that follows at once plays on
// a relaxed device, with every sample once and in order across the change of device.
TEST(AudioMixer, HintAfterTheAnswerPlaysRelaxed) {
  AudioMixer mixer;
  ASSERT_TRUE(mixer.openNow());
  Recorder recorder(mixer);
  auto channel = mixer.openSpeechChannel();

  mixer.expectSound();
  const std::vector<int16_t> answer(kMixerSampleRate / 5, 500);
  channel->waitConsumed(channel->push(answer, SpeechOrigin::kAnswer));
  std::vector<int16_t> hint(kMixerSampleRate * 3 / 2, 0);
  for (size_t i = 0; i < hint.size(); ++i) hint[i] = int16_t(100 + i % 1000);
  const size_t from = recorder.blocks().size();
  channel->waitConsumed(channel->push(hint, SpeechOrigin::kUnasked));

  // Counted in device buffers: the hint's last ones were relaxed. (Kept responsive for the
  // key's two seconds, the hint would have played through on 256-frame buffers.)
  const std::vector<Recorder::Block> blocks = recorder.blocks();
  size_t relaxed = 0, responsive = 0;
  for (size_t i = from; i < blocks.size(); ++i) {
    if (blocks[i].channel <= 0) continue;
    (blocks[i].samples.size() > size_t(kMixerBufferFrames) ? relaxed : responsive) +=
        blocks[i].samples.size();
  }
  EXPECT_GT(relaxed, hint.size() / 2) << responsive << " samples of the hint responsive";
  std::vector<int16_t> said = answer;
  said.insert(said.end(), hint.begin(), hint.end());
  EXPECT_EQ(recorder.speech(), said);
}

// ALSA's own configuration stands for the machine's sound card: a null device that plays, or a
// card that is not there. Written anew each time (a new file), so that ALSA reads it again.
void writeAlsaConfig(const std::filesystem::path& path, const std::string& text) {
  const std::filesystem::path fresh = path.string() + ".new";
  std::ofstream(fresh) << text;
  std::filesystem::rename(fresh, path);
}

// A device that cannot be had when the tutor wakes after a silence (unplugged, or taken by
// another program): the tutor goes on silent and nothing waits, the loss is announced as SDL
// announces a removed device (so the event loop looks for it again), and sound comes back once
// the device can be opened.
TEST(AudioMixer, DeviceThatCannotBeReopenedAfterASilenceIsLostUntilItReturns) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tavrin-alsa-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path config = folder / "asound.conf";
  const std::string nullCard = "pcm.!default { type null }\n";
  writeAlsaConfig(config, nullCard);
  ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
  ScopedEnv alsa("ALSA_CONFIG_PATH", config.string());
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  {
    AudioMixer mixer;
    ASSERT_TRUE(mixer.openNow());
    ASSERT_EQ(mixer.driverName(), "alsa");
    ASSERT_TRUE(waitUntilAsleep(mixer));
    // The card goes once the driver has shut down too (ALSA's takes up to a tenth of a second).
    std::this_thread::sleep_for(milliseconds(300));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    writeAlsaConfig(config, "pcm.!default { type hw card 31 }\n");
    testing::internal::CaptureStderr();
    EXPECT_LT(timedSynchronousPlay(mixer, 1111), milliseconds(1000));
    EXPECT_TRUE(mixer.deviceLost());
    EXPECT_FALSE(mixer.silent());
    bool announced = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
      announced = announced || (event.type == SDL_AUDIODEVICEREMOVED && !event.adevice.iscapture);
    EXPECT_TRUE(announced);
    auto channel = mixer.openSpeechChannel();
    const uint64_t end = channel->push(std::vector<int16_t>(kMixerSampleRate, 1234));
    channel->waitConsumed(end);
    EXPECT_EQ(channel->consumedPosition(), end);
    EXPECT_FALSE(mixer.reopenLostDevice()) << "the card is still missing";

    writeAlsaConfig(config, nullCard);
    Recorder recorder(mixer);
    EXPECT_TRUE(mixer.reopenLostDevice());
    timedSynchronousPlay(mixer, 2222);
    const std::vector<int16_t> effects = recorder.samplesOf(AudioMixer::kEffectsChannel);
    EXPECT_NEAR(static_cast<double>(effects.size()), 6616.0, 3.0);
    EXPECT_TRUE(recorder.speech().empty()) << "nothing said while lost plays late";
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("tavrin: audio device lost; carrying on without sound\n"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("tavrin: audio device back\n"), std::string::npos) << messages;
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tavrin
