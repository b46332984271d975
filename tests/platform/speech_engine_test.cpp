#include "platform/speech_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "mixer_recorder.h"
#include "platform/espeak/espeak_engine.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/waiting.h"

namespace tavrin {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using test::audibleCount;
using test::FastDevice;
using test::Recorder;

constexpr std::string_view kParagraph =
    "Welcome to the keyboard tutor. Each key you press is spoken aloud, and a short click "
    "tells you that the key was right. Press function key F1 at any time to hear where you "
    "are and what to do next. Press Escape to go back to the menu, or press the space bar to "
    "begin the first lesson.";

double seconds(size_t samples) {
  return static_cast<double>(samples) / kMixerSampleRate;
}

struct Settings {
  int rate = 0;
  int voice = 0;
  int volume = 100;
};

// Speaks the texts one after another (the last one synchronously) through a manual mixer
// drained faster than real time, and returns what the speech channel handed to the device.
std::vector<int16_t> hearAll(const std::vector<std::string_view>& texts, Settings settings = {}) {
  AudioMixer mixer(AudioMixer::Output::kManual);
  Recorder recorder(mixer);
  {
    auto engine = createEspeakEngine(mixer);
    engine->setRate(settings.rate);
    engine->setVoice(settings.voice);
    engine->setVolume(settings.volume);
    FastDevice device(mixer);
    for (size_t i = 0; i < texts.size(); ++i) {
      engine->speak(texts[i], i + 1 == texts.size() ? kSpeakSync : kSpeakAsync);
    }
    EXPECT_EQ(engine->runningState(), kRunningStateDone);
  }
  return recorder.speech();
}

std::vector<int16_t> hear(std::string_view text, Settings settings = {}) {
  return hearAll({text}, settings);
}

// espeak-ng carries some state from one utterance to the next, so the same text is neither
// sample-for-sample nor exactly as long the same twice (a few tens of milliseconds differ).
// Texts are compared by their loudness envelope (10 ms windows), allowing a small shift: the
// same words correlate near 1, other words near 0.
std::vector<double> envelope(std::span<const int16_t> samples) {
  constexpr size_t kWindow = kMixerSampleRate / 100;
  std::vector<double> levels;
  for (size_t start = 0; start + kWindow <= samples.size(); start += kWindow) {
    double energy = 0;
    for (int16_t s : samples.subspan(start, kWindow)) energy += static_cast<double>(s) * s;
    levels.push_back(std::sqrt(energy / kWindow));
  }
  return levels;
}

double correlation(std::span<const double> x, std::span<const double> y) {
  const size_t n = std::min(x.size(), y.size());
  if (n < 2) return 0;
  double meanX = 0, meanY = 0;
  for (size_t i = 0; i < n; ++i) meanX += x[i], meanY += y[i];
  meanX /= n;
  meanY /= n;
  double xy = 0, xx = 0, yy = 0;
  for (size_t i = 0; i < n; ++i) {
    xy += (x[i] - meanX) * (y[i] - meanY);
    xx += (x[i] - meanX) * (x[i] - meanX);
    yy += (y[i] - meanY) * (y[i] - meanY);
  }
  return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
}

double similarity(std::span<const int16_t> a, std::span<const int16_t> b) {
  const std::vector<double> x = envelope(a);
  const std::vector<double> y = envelope(b);
  constexpr size_t kMaxShift = 10;  // 100 ms
  double best = -1;
  for (size_t shift = 0; shift <= kMaxShift; ++shift) {
    if (shift < x.size()) best = std::max(best, correlation(std::span(x).subspan(shift), y));
    if (shift < y.size()) best = std::max(best, correlation(x, std::span(y).subspan(shift)));
  }
  return best;
}

void expectSameSpeech(std::span<const int16_t> heard, std::span<const int16_t> reference) {
  EXPECT_NEAR(seconds(heard.size()), seconds(reference.size()), 0.1);
  EXPECT_GT(similarity(heard, reference), 0.9);
}

// Median voice pitch in Hz: autocorrelation peak (55..400 Hz) of the loud 46 ms frames.
double pitchHz(const std::vector<int16_t>& samples) {
  constexpr size_t kFrame = 1024;
  constexpr size_t kMinLag = kMixerSampleRate / 400;
  constexpr size_t kMaxLag = kMixerSampleRate / 55;
  std::vector<double> pitches;
  for (size_t start = 0; start + kFrame + kMaxLag <= samples.size(); start += kFrame) {
    double energy = 0;
    for (size_t i = start; i < start + kFrame; ++i) energy += double(samples[i]) * samples[i];
    if (std::sqrt(energy / kFrame) < 1500) continue;
    double best = 0;
    size_t bestLag = 0;
    for (size_t lag = kMinLag; lag <= kMaxLag; ++lag) {
      double sum = 0;
      for (size_t i = start; i < start + kFrame; ++i) sum += double(samples[i]) * samples[i + lag];
      if (sum > best) best = sum, bestLag = lag;
    }
    if (bestLag > 0) pitches.push_back(static_cast<double>(kMixerSampleRate) / bestLag);
  }
  if (pitches.empty()) return 0;
  std::nth_element(pitches.begin(), pitches.begin() + pitches.size() / 2, pitches.end());
  return pitches[pitches.size() / 2];
}

TEST(EspeakEngine, RateStepsMapGeometricallyOntoWordsPerMinute) {
  const std::pair<int, int> cases[] = {
      {-10, 80}, {-4, 128}, {-2, 150}, {0, 175},  {2, 211},
      {4, 255},  {10, 450}, {-25, 80}, {25, 450},
  };
  for (const auto& [rate, wpm] : cases) {
    EXPECT_EQ(espeakWordsPerMinute(rate), wpm) << "rate " << rate;
  }
}

TEST(EspeakEngine, VoicesStartWithBritishEnglishAndItsVariants) {
  AudioMixer mixer(AudioMixer::Output::kSilent);
  auto engine = createEspeakEngine(mixer);
  ASSERT_GE(engine->voiceCount(), 13);
  EXPECT_LE(engine->voiceCount(), 100);
  const std::pair<int, const char*> expected[] = {
      {0, "English (Great Britain)"},           {1, "English (Great Britain), female 1"},
      {2, "English (Great Britain), female 2"}, {5, "English (Great Britain), female 5"},
      {6, "English (Great Britain), male 1"},   {12, "English (Great Britain), male 7"},
  };
  for (const auto& [index, description] : expected) {
    EXPECT_EQ(engine->voiceDescription(index), description);
  }
  for (int i = 13; i < engine->voiceCount(); ++i) {
    EXPECT_TRUE(engine->voiceDescription(i).starts_with("English ("))
        << engine->voiceDescription(i);
    EXPECT_NE(engine->voiceDescription(i), "English (Great Britain)");
  }
  EXPECT_EQ(engine->voiceDescription(-1), "");
  EXPECT_EQ(engine->voiceDescription(engine->voiceCount()), "");
}

TEST(EspeakEngine, PromptComesOutAudibleAndStartsAtOnce) {
  const std::vector<int16_t> heard = hear("<XML>Capital Q</XML>");
  ASSERT_FALSE(heard.empty());
  EXPECT_GT(seconds(heard.size()), 0.4);
  EXPECT_LT(seconds(heard.size()), 2.0);
  EXPECT_GT(seconds(audibleCount(heard)), 0.2);
  // espeak-ng begins this text with ~50 ms of silence; the learner must not wait for it.
  EXPECT_TRUE(isAudible(heard.front()));
}

TEST(EspeakEngine, MarkupWrapperIsNotSpokenButALiteralLessThanIs) {
  expectSameSpeech(hear("<XML>Capital Q</XML>"), hear("Capital Q"));
  const size_t withSign = hear("3 < 4").size();
  const size_t without = hear("3 4").size();
  EXPECT_GT(seconds(withSign), seconds(without) + 0.2) << "\"less than\" should be read out";
}

TEST(EspeakEngine, QueuedTextsAreHeardInFullAndInOrder) {
  const std::vector<int16_t> first = hear("Capital Q");
  const std::vector<int16_t> second = hear("Now type the letter A.");
  const std::vector<int16_t> both = hearAll({"Capital Q", "Now type the letter A."});
  EXPECT_NEAR(seconds(both.size()), seconds(first.size() + second.size()), 0.1);
  const std::span<const int16_t> heard(both);
  expectSameSpeech(heard.first(std::min(first.size(), both.size())), first);
  expectSameSpeech(heard.subspan(std::min(first.size(), both.size())), second);
  EXPECT_LT(similarity(first, second), 0.5) << "the check must tell the two texts apart";
}

TEST(EspeakEngine, ParagraphIsSynthesisedWholeAndRateChangesItsLength) {
  const std::vector<int16_t> slow = hear(kParagraph, {.rate = -4});
  const std::vector<int16_t> normal = hear(kParagraph, {.rate = 0});
  const std::vector<int16_t> fast = hear(kParagraph, {.rate = 4});
  // About 50 words at 175 words a minute.
  EXPECT_GT(seconds(normal.size()), 12.0);
  EXPECT_LT(seconds(normal.size()), 25.0);
  // Pauses do not scale exactly with the rate, so allow some slack around the wpm ratios.
  const double slowRatio = static_cast<double>(slow.size()) / normal.size();
  const double fastRatio = static_cast<double>(normal.size()) / fast.size();
  EXPECT_NEAR(slowRatio, 175.0 / 128.0, 0.15);
  EXPECT_NEAR(fastRatio, 255.0 / 175.0, 0.15);
  EXPECT_GT(seconds(audibleCount(normal)), 0.5 * seconds(normal.size()));
}

TEST(EspeakEngine, AnotherVoiceIsHeardInTheOutput) {
  const double british = pitchHz(hear("Capital Q", {.voice = 0}));
  const double again = pitchHz(hear("Capital Q", {.voice = 0}));
  const double female = pitchHz(hear("Capital Q", {.voice = 2}));
  EXPECT_GT(british, 70.0);
  EXPECT_NEAR(again, british, 0.05 * british);
  EXPECT_GT(female, 1.4 * british) << "female 2 speaks far higher than the default voice";
  const std::vector<int16_t> male = hear("Capital Q", {.voice = 9});
  EXPECT_NE(male, hear("Capital Q", {.voice = 0}));
}

TEST(EspeakEngine, VolumeScalesTheOutput) {
  auto peak = [](const std::vector<int16_t>& samples) {
    int highest = 0;
    for (int16_t s : samples) highest = std::max(highest, std::abs(static_cast<int>(s)));
    return highest;
  };
  const int full = peak(hear("Capital Q", {.volume = 100}));
  const int half = peak(hear("Capital Q", {.volume = 50}));
  EXPECT_GT(full, 4000);
  EXPECT_LT(half, full * 3 / 4);
  EXPECT_GT(half, full / 4);
  EXPECT_EQ(audibleCount(hear("Capital Q", {.volume = 0})), 0u);
}

TEST(EspeakEngine, SynchronousSpeakReturnsOnceTheDeviceHasConsumedIt) {
  AudioMixer mixer;  // the dummy driver: consumed at the real rate
  ASSERT_FALSE(mixer.silent());
  Recorder recorder(mixer);
  auto engine = createEspeakEngine(mixer);
  const auto start = steady_clock::now();
  engine->speak("<XML>Capital Q</XML>", kSpeakSync);
  const auto returned = steady_clock::now();
  EXPECT_EQ(engine->runningState(), kRunningStateDone);

  const std::vector<int16_t> heard = recorder.speech();
  ASSERT_FALSE(heard.empty());
  const double took = std::chrono::duration<double>(returned - start).count();
  EXPECT_GE(took, seconds(heard.size()) - 0.05);
  EXPECT_LT(took, seconds(heard.size()) + 1.0);
  for (const auto& block : recorder.blocks()) {
    if (block.channel > 0) {
      EXPECT_LE(block.handedAt, returned);
    }
  }
  expectSameSpeech(heard, hear("Capital Q"));
}

// A long synchronous prompt keeps the desktop served, and lets go at once when the programme
// ends in the middle of it.
TEST(EspeakEngine, SynchronousSpeechServesTheDesktopAndEndsWithTheProgramme) {
  AudioMixer mixer;
  ASSERT_FALSE(mixer.silent());
  auto engine = createEspeakEngine(mixer);
  const auto start = steady_clock::now();
  int served = 0;
  steady_clock::time_point endingAt{};
  setWaitServer([&] {
    ++served;
    if (steady_clock::now() - start < std::chrono::milliseconds(400)) return true;
    if (endingAt == steady_clock::time_point{}) endingAt = steady_clock::now();
    return false;
  });
  engine->speak(
      "<XML>Welcome to the keyboard tutor. Use the arrow keys to hear the choices of the main "
      "menu, and press Enter to choose one.</XML>",
      kSpeakSync);
  const auto returned = steady_clock::now();
  setWaitServer({});
  ASSERT_NE(endingAt, steady_clock::time_point{});
  EXPECT_LT(returned - endingAt, std::chrono::milliseconds(150));
  EXPECT_GE(served, 5);
}

TEST(EspeakEngine, AsynchronousSpeakReturnsAtOnceAndReportsWhenDone) {
  AudioMixer mixer;
  ASSERT_FALSE(mixer.silent());
  Recorder recorder(mixer);
  auto engine = createEspeakEngine(mixer);
  const auto start = steady_clock::now();
  engine->speak("Capital Q", kSpeakAsync);
  engine->speak("A", kSpeakAsync);
  EXPECT_LT(steady_clock::now() - start, milliseconds(100));
  EXPECT_EQ(engine->runningState(), kRunningStateSpeaking);
  while (engine->runningState() != kRunningStateDone &&
         steady_clock::now() - start < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_EQ(engine->runningState(), kRunningStateDone);
  expectSameSpeech(recorder.speech(), hearAll({"Capital Q", "A"}));
}

TEST(EspeakEngine, TwoEnginesSpeakOverEachOther) {
  AudioMixer mixer;
  ASSERT_FALSE(mixer.silent());
  Recorder recorder(mixer);
  auto main = createEspeakEngine(mixer);
  auto settings = createEspeakEngine(mixer);
  main->setPriority(2);
  settings->setPriority(2);
  main->speak("Capital Q", kSpeakAsync);
  settings->speak("English (Great Britain), female 2", kSpeakSync);
  main->speak("", kSpeakSync);
  // Some device buffer carried both voices: neither waited for the other.
  std::vector<std::pair<steady_clock::time_point, int>> handed;
  for (const auto& block : recorder.blocks()) {
    if (block.channel > 0) handed.emplace_back(block.handedAt, block.channel);
  }
  bool overlapped = false;
  for (size_t i = 1; i < handed.size(); ++i) {
    overlapped |=
        handed[i].first == handed[i - 1].first && handed[i].second != handed[i - 1].second;
  }
  EXPECT_TRUE(overlapped);
}

// A learner typing faster than the tutor can talk queues minutes of speech: it waits as text,
// made into sound only a little ahead of the device, so that it cannot fill the memory. Every
// text is still heard, in order, and another engine is not held up behind the queue.
TEST(EspeakEngine, LongQueueOfSpeechWaitsAsTextAndIsHeardInFull) {
  AudioMixer mixer(AudioMixer::Output::kManual);
  Recorder recorder(mixer);
  auto engine = createEspeakEngine(mixer);
  auto other = createEspeakEngine(mixer);
  const std::vector<std::string_view> texts(24, "Capital Q");
  const uint64_t before = espeakSynthesisStats().utterances;
  for (std::string_view text : texts) engine->speak(text, kSpeakAsync);
  other->speak("A", kSpeakAsync);
  // About two seconds of sound (Capital Q lasts under a second), and the other engine's word. A
  // loaded machine takes a while to get there; what matters is that it then stops.
  const auto start = steady_clock::now();
  while (espeakSynthesisStats().utterances - before < 3 &&
         steady_clock::now() - start < std::chrono::seconds(10))
    std::this_thread::sleep_for(milliseconds(20));
  std::this_thread::sleep_for(milliseconds(300));
  const uint64_t made = espeakSynthesisStats().utterances - before;
  EXPECT_GE(made, 3u);
  EXPECT_LE(made, 6u);
  std::vector<int16_t> first(kMixerBufferFrames);
  mixer.render(first);
  bool otherHeard = false;
  for (const auto& block : recorder.blocks()) otherHeard |= block.channel == 2;
  EXPECT_TRUE(otherHeard) << "the other engine waited behind the queue";

  {
    FastDevice device(mixer);
    engine->speak("", kSpeakSync);
  }
  EXPECT_EQ(espeakSynthesisStats().utterances - before, texts.size() + 1);  // and "A"
  std::vector<int16_t> speech;
  for (const auto& block : recorder.blocks()) {
    if (block.channel == 1) speech.insert(speech.end(), block.samples.begin(), block.samples.end());
  }
  // The same texts heard straight through: as long, give or take espeak-ng's own variation,
  // which is far less than one lost "Capital Q".
  EXPECT_NEAR(seconds(speech.size()), seconds(hearAll(texts).size()), 0.3);
}

// Beginning a part or leaving cuts short what is being said: the sound stops within a few
// milliseconds (a short fade, no click), nothing queued is heard, and the next text is whole.
TEST(EspeakEngine, ACutStopsTheSoundAtOnceAndTheNextTextIsHeardWhole) {
  AudioMixer mixer(AudioMixer::Output::kManual);
  Recorder recorder(mixer);
  auto engine = createEspeakEngine(mixer);
  engine->speak(kParagraph, kSpeakAsync);
  engine->speak(kParagraph, kSpeakAsync);
  std::vector<int16_t> block(kMixerBufferFrames);
  const auto start = steady_clock::now();
  while (recorder.speech().size() < kMixerSampleRate / 2 &&
         steady_clock::now() - start < std::chrono::seconds(5)) {
    mixer.render(block);
    std::this_thread::sleep_for(milliseconds(1));
  }
  const size_t beforeCut = recorder.speech().size();
  ASSERT_GE(beforeCut, size_t{kMixerSampleRate / 2}) << "no speech before the cut";
  engine->cut();
  for (int i = 0; i < 40; ++i) mixer.render(block);  // half a second more of the device
  const std::vector<int16_t> all = recorder.speech();
  const std::vector<int16_t> afterCut(all.begin() + static_cast<std::ptrdiff_t>(beforeCut),
                                      all.end());
  EXPECT_LE(seconds(afterCut.size()), 0.02) << "sound went on after the cut";
  EXPECT_EQ(engine->runningState(), kRunningStateDone);
  {
    FastDevice device(mixer);
    engine->speak("Capital Q", kSpeakSync);
  }
  const std::vector<int16_t> next = recorder.speech();
  expectSameSpeech(std::span(next).subspan(all.size()), hear("Capital Q"));
}

// Keys typed faster than their names can be said: a name that has not begun gives way to the
// next key's, while a name being said, and every other text, is heard in full and in order.
TEST(EspeakEngine, AKeyNameNotYetBegunIsDroppedByTheNextOne) {
  AudioMixer mixer(AudioMixer::Output::kManual);
  Recorder recorder(mixer);
  auto engine = createEspeakEngine(mixer);
  engine->speak("Capital Q", kSpeakAsync | kSpeakKeyName);
  // The first name is being heard before the next keys come.
  std::vector<int16_t> block(kMixerBufferFrames);
  const auto start = steady_clock::now();
  while (recorder.speech().empty() && steady_clock::now() - start < std::chrono::seconds(5)) {
    mixer.render(block);
    std::this_thread::sleep_for(milliseconds(1));
  }
  engine->speak("Capital W", kSpeakAsync | kSpeakKeyName);
  engine->speak("Full stop", kSpeakAsync);
  engine->speak("Capital X", kSpeakAsync | kSpeakKeyName);
  engine->speak("Capital E", kSpeakAsync | kSpeakKeyName);
  {
    FastDevice device(mixer);
    engine->speak("", kSpeakSync);
  }
  expectSameSpeech(recorder.speech(), hearAll({"Capital Q", "Full stop", "Capital E"}));
}

TEST(EspeakEngine, DestroyingAnEngineWithQueuedSpeechLeavesOthersWorking) {
  AudioMixer mixer(AudioMixer::Output::kManual);
  {
    auto doomed = createEspeakEngine(mixer);
    for (int i = 0; i < 5; ++i) doomed->speak(kParagraph, kSpeakAsync);
  }
  expectSameSpeech(hear("Capital Q"), hear("Capital Q"));
  EXPECT_FALSE(hear("A").empty());
}

TEST(EspeakEngine, AnUtteranceFailingInTheWorkerLeavesTheNextOneSpoken) {
  AudioMixer mixer(AudioMixer::Output::kManual);
  Recorder recorder(mixer);
  {
    auto engine = createEspeakEngine(mixer);
    FastDevice device(mixer);
    failNextEspeakUtterance();
    engine->speak(kParagraph, kSpeakSync);  // lost at its first chunk, and does not hang
    EXPECT_EQ(engine->runningState(), kRunningStateDone);
    engine->speak("Capital Q", kSpeakSync);
  }
  expectSameSpeech(recorder.speech(), hear("Capital Q"));
}

TEST(EspeakEngine, SilentMixerMakesSynchronousSpeechReturnAtOnce) {
  AudioMixer mixer(AudioMixer::Output::kSilent);
  auto engine = createEspeakEngine(mixer);
  const auto start = steady_clock::now();
  engine->speak(kParagraph, kSpeakSync);
  const double took = std::chrono::duration<double>(steady_clock::now() - start).count();
  // Synthesis alone, not the paragraph's many seconds of playing (a loaded machine synthesises
  // slower, never near real time).
  EXPECT_LT(took, seconds(hear(kParagraph).size()) / 4);
  EXPECT_EQ(engine->runningState(), kRunningStateDone);
}

// The worker is process-wide, so a missing data folder is tried in a child process.
TEST(EspeakEngineDeathTest, MissingDataMeansSilenceAndNoVoices) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path empty =
      std::filesystem::temp_directory_path() / "tavrin-no-espeak" / "espeak-ng-data";
  std::filesystem::create_directories(empty);
  EXPECT_EXIT(
      {
        setenv("TAVRIN_ESPEAK_DATA", empty.parent_path().c_str(), 1);
        AudioMixer mixer;
        auto engine = createEspeakEngine(mixer);
        const auto start = steady_clock::now();
        engine->speak("<XML>Capital Q</XML>", kSpeakSync);
        const bool quick = steady_clock::now() - start < milliseconds(200);
        const bool ok = engine->voiceCount() == 0 && engine->voiceDescription(0).empty() &&
                        engine->runningState() == kRunningStateDone && quick;
        engine.reset();
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "tavrin: no speech: espeak-ng data not found");
}

}  // namespace
}  // namespace tavrin
