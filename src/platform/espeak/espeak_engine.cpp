#include "platform/espeak/espeak_engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/espeak/espeak_library.h"
#include "platform/sdl/trace.h"
#include "platform/waiting.h"

namespace tavrin {
namespace {

// At most this many voices are offered: the learner steps through them by ear.
constexpr size_t kMaxVoices = 100;
// How far synthesis runs ahead of what has been heard on an engine's channel. Speech queued
// behind that waits as text, not as sound: a learner typing faster than the tutor can talk
// builds a queue of minutes of speech, which as samples would hold megabytes. Synthesis is
// hundreds of times faster than speech, so the next utterance is always ready in time.
constexpr uint64_t kSynthesisAheadSamples = uint64_t{2} * kMixerSampleRate;
constexpr std::chrono::seconds kRoomTimeout{2};
constexpr int kFemaleVariants = 5;
constexpr int kMaleVariants = 7;

struct Voice {
  std::string espeakName;  // what espeak_SetVoiceByName accepts
  std::string description;
};

// One engine object's queue: its mixer channel and how far the worker has got with it.
struct EngineQueue {
  std::unique_ptr<SpeechChannel> channel;
  std::atomic<bool> closed{false};
  // Raised by every cut: utterances given before it are stopped and not made into sound.
  std::atomic<uint64_t> cuts{0};
  std::mutex mutex;
  std::condition_variable finishedChanged;
  uint64_t submitted = 0;  // utterances given
  uint64_t finished = 0;   // utterances fully synthesised into the channel
  uint64_t lastEnd = 0;    // channel position after the last finished utterance
};

struct Utterance {
  std::shared_ptr<EngineQueue> queue;
  std::string text;
  int voice = 0;
  int wordsPerMinute = 175;
  int volume = 100;
  bool keyName = false;
  SpeechOrigin origin = SpeechOrigin::kAnswer;
  uint64_t cutsBefore = 0;  // the queue's cuts when it was given
  uint64_t before = 0;      // the queue's utterances given before it
  // Written by the worker under queue->mutex.
  bool done = false;
  uint64_t endPosition = 0;
};

bool isEnglish(const char* language) {
  const std::string_view tag(language);
  return tag == "en" || tag.starts_with("en-");
}

std::string_view fileName(const char* identifier) {
  std::string_view id(identifier ? identifier : "");
  const size_t slash = id.rfind('/');
  return slash == std::string_view::npos ? id : id.substr(slash + 1);
}

class Worker {
 public:
  // Started on first use and kept for the life of the process: espeak-ng 1.51 hangs in
  // espeak_Terminate, and initialising it again would only cost start-up time.
  static Worker& instance() {
    static Worker* worker = new Worker();
    return *worker;
  }

  // True once the worker has found it cannot speak. Never waits: what is given to the worker
  // while it starts is spoken once it has started (or dropped if it cannot speak).
  bool knownSilent() const { return initialised_.load(std::memory_order_acquire) && !available_; }

  // Waits for the worker to have started espeak-ng (tens of milliseconds after the first engine
  // was made): only what needs the voices waits.
  const std::vector<Voice>& voices() {
    waitStarted();
    return voices_;
  }

  // Starts the worker's thread unless it runs already.
  void start() {
    std::call_once(launched_, [this] {
      // Detached: the worker never ends, and at exit it is idle (every engine waited for it).
      std::thread([this] { run(); }).detach();
    });
  }

  void submit(std::shared_ptr<Utterance> utterance) {
    start();
    {
      std::lock_guard lock(mutex_);
      pending_.push_back(std::move(utterance));
      ++changes_;
    }
    wake_.notify_all();
  }

  // Drops the queue's pending utterances (only the key names with `keyNamesOnly`) as finished
  // without a sound. With `stopCurrent`, also waits until the worker has let go of the queue's
  // utterance in hand, which the raised cut count stops at its next chunk.
  void drop(EngineQueue& queue, bool keyNamesOnly, bool stopCurrent) {
    std::vector<std::shared_ptr<Utterance>> dropped;
    {
      std::unique_lock lock(mutex_);
      for (auto it = pending_.begin(); it != pending_.end();) {
        if ((*it)->queue.get() == &queue && (!keyNamesOnly || (*it)->keyName)) {
          dropped.push_back(std::move(*it));
          it = pending_.erase(it);
        } else {
          ++it;
        }
      }
      if (stopCurrent) idle_.wait(lock, [&] { return current_ != &queue; });
    }
    if (dropped.empty()) return;
    {
      std::lock_guard lock(queue.mutex);
      for (auto& utterance : dropped) {
        utterance->done = true;
        utterance->endPosition = queue.lastEnd;
        ++queue.finished;
      }
    }
    queue.finishedChanged.notify_all();
  }

  // Drops the queue's pending utterances and waits until the worker no longer touches it.
  void forget(const EngineQueue* queue) {
    std::unique_lock lock(mutex_);
    std::erase_if(pending_, [&](const auto& u) { return u->queue.get() == queue; });
    idle_.wait(lock, [&] { return current_ != queue; });
  }

  void failNextUtterance() { failNext_ = true; }

  SpeechSynthesisStats stats() {
    std::lock_guard lock(mutex_);
    return stats_;
  }

 private:
  Worker() = default;

  void waitStarted() {
    if (initialised_.load(std::memory_order_acquire)) return;
    start();
    std::unique_lock lock(mutex_);
    started_.wait(lock, [&] { return initialised_.load(std::memory_order_relaxed); });
  }

  void run() {
    traceEvent("speech_starting");
    initialise();
    {
      std::lock_guard lock(mutex_);
      initialised_.store(true, std::memory_order_release);
    }
    started_.notify_all();
    traceEvent("speech_ready");

    for (;;) {
      std::shared_ptr<Utterance> job;
      {
        std::unique_lock lock(mutex_);
        job = takeNextReady(lock);
        current_ = job->queue.get();
      }
      try {
        synthesise(*job);
      } catch (const std::exception& e) {
        // One utterance lost, never the worker: the learner hears the next one.
        reportFailure(e.what());
      }
      {
        std::lock_guard lock(job->queue->mutex);
        job->done = true;
        job->endPosition = job->queue->channel->pushedPosition();
        job->queue->lastEnd = job->endPosition;
        ++job->queue->finished;
      }
      job->queue->finishedChanged.notify_all();
      // Let go of the queue before saying so: its owner destroys the channel right after.
      job.reset();
      {
        std::lock_guard lock(mutex_);
        current_ = nullptr;
      }
      idle_.notify_all();
    }
  }

  // Whether everything given to the utterance's queue before it has been made into sound (or
  // dropped); the worker moves on to the queue again once it has finished the one in hand.
  static bool allBeforeMade(const Utterance& utterance) {
    std::lock_guard lock(utterance.queue->mutex);
    return utterance.queue->finished >= utterance.before;
  }

  // Waits (mutex_ held) for the first pending utterance whose channel has room for more sound,
  // and takes it. The utterances of one engine stay in order; another engine's go ahead of a
  // queue that is waiting to be heard.
  std::shared_ptr<Utterance> takeNextReady(std::unique_lock<std::mutex>& lock) {
    for (;;) {
      wake_.wait(lock, [&] { return !pending_.empty(); });
      const uint64_t seen = changes_;
      std::set<const EngineQueue*> waiting;  // a queue's later utterances wait behind its first
      for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        const EngineQueue* queue = (*it)->queue.get();
        if (waiting.contains(queue)) continue;
        SpeechChannel& channel = *queue->channel;
        const uint64_t pushed = channel.pushedPosition();
        // A key name is made into sound only once everything before it has been heard: until
        // then it has not begun, and a later key's name may still drop it.
        const bool keyName = (*it)->keyName;
        const uint64_t ahead = keyName ? 0 : kSynthesisAheadSamples;
        if (queue->closed || (*it)->cutsBefore != queue->cuts ||
            ((!keyName || allBeforeMade(**it)) &&
             (pushed <= ahead ||
              !channel.callWhenConsumed(pushed - ahead, [this] { noteChange(); })))) {
          std::shared_ptr<Utterance> job = std::move(*it);
          pending_.erase(it);
          return job;
        }
        waiting.insert(queue);
      }
      // Room comes as the device plays. A device that has stopped is not waited for longer
      // than the mixer waits for one: the text is then made into sound all the same.
      if (!wake_.wait_for(lock, kRoomTimeout, [&] { return changes_ != seen; })) {
        std::shared_ptr<Utterance> job = std::move(pending_.front());
        pending_.pop_front();
        return job;
      }
    }
  }

  // A new utterance, or room on a channel. Any thread; never called with mutex_ held.
  void noteChange() {
    {
      std::lock_guard lock(mutex_);
      ++changes_;
    }
    wake_.notify_all();
  }

  void initialise() {
    std::string why;
    espeak_ = openEspeakLibrary(&why);
    if (espeak_ == nullptr) {
      std::fprintf(stderr, "tavrin: no speech: espeak-ng cannot be loaded: %s\n", why.c_str());
      return;
    }
    const char* dataPath = std::getenv("TAVRIN_ESPEAK_DATA");
    if (dataPath != nullptr && *dataPath == '\0') dataPath = nullptr;
    // Without DONT_EXIT the library ends the process when its data is missing.
    const int sampleRate =
        espeak_->initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, dataPath, espeakINITIALIZE_DONT_EXIT);
    if (sampleRate <= 0) {
      std::fprintf(stderr, "tavrin: no speech: espeak-ng data not found\n");
      return;
    }
    if (sampleRate != kMixerSampleRate) {
      std::fprintf(stderr, "tavrin: no speech: espeak-ng makes %d Hz, the mixer plays %d Hz\n",
                   sampleRate, kMixerSampleRate);
      return;
    }
    if (espeak_->setVoiceByName("en") != EE_OK) {
      std::fprintf(stderr, "tavrin: no speech: espeak-ng has no English voice\n");
      return;
    }
    espeak_->setSynthCallback(&Worker::onSamples);
    listVoices();
    espeak_->setVoiceByName("en");
    readAngleBrackets();
    available_ = true;
  }

  // Plain text still treats "<" and ">" as mere pauses; in a typing tutor they are characters
  // the learner must hear ("less than"), so they are read out. Other punctuation stays silent.
  void readAngleBrackets() {
    static const wchar_t kRead[] = L"<>";
    espeak_->setPunctuationList(kRead);
    espeak_->setParameter(espeakPUNCTUATION, espeakPUNCT_SOME, 0);
  }

  // British English first, then its female and male variants, then the other English voices.
  void listVoices() {
    const std::set<std::string, std::less<>> variants = variantNames();
    const espeak_VOICE** all = espeak_->listVoices(nullptr);
    std::string british = "English (Great Britain)";
    for (size_t i = 0; all != nullptr && all[i] != nullptr; ++i) {
      if (fileName(all[i]->identifier) == "en" && all[i]->name) british = all[i]->name;
    }
    voices_.push_back({"en", british});
    auto addVariant = [&](char kind, int number, const char* word) {
      const std::string variant = std::string(1, kind) + std::to_string(number);
      if (variants.contains(variant))
        voices_.push_back({"en+" + variant, british + ", " + word + " " + std::to_string(number)});
    };
    for (int n = 1; n <= kFemaleVariants; ++n) addVariant('f', n, "female");
    for (int n = 1; n <= kMaleVariants; ++n) addVariant('m', n, "male");
    for (size_t i = 0; all != nullptr && all[i] != nullptr; ++i) {
      const espeak_VOICE& voice = *all[i];
      if (voice.name == nullptr || voice.languages == nullptr) continue;
      // languages holds a priority byte, then the tag of the voice's main language.
      if (!isEnglish(voice.languages + 1) || fileName(voice.identifier) == "en") continue;
      voices_.push_back({voice.name, voice.name});
    }
    if (voices_.size() > kMaxVoices) voices_.resize(kMaxVoices);
  }

  // The voice variants installed ("f1", "m3", ...): the files of the data's variant folder.
  // Read as a folder rather than asking espeak-ng, which would read every voice file of every
  // language again (a quarter of the worker's start).
  std::set<std::string, std::less<>> variantNames() {
    std::set<std::string, std::less<>> names;
    const char* data = nullptr;
    espeak_->info(&data);
    if (data == nullptr) return names;
    std::error_code error;
    std::filesystem::directory_iterator file(std::filesystem::path(data) / "voices" / "!v", error);
    for (; !error && file != std::filesystem::directory_iterator(); file.increment(error))
      names.emplace(file->path().filename().string());
    return names;
  }

  void synthesise(Utterance& utterance) {
    if (!available_ || utterance.queue->closed || utterance.cutsBefore != utterance.queue->cuts ||
        utterance.text.empty())
      return;
    if (utterance.voice != currentVoice_) {
      if (espeak_->setVoiceByName(voices_[utterance.voice].espeakName.c_str()) != EE_OK) {
        espeak_->setVoiceByName("en");
      }
      currentVoice_ = utterance.voice;
      currentRate_ = currentVolume_ = -1;  // a new voice brings its own defaults
      readAngleBrackets();
    }
    if (utterance.wordsPerMinute != currentRate_) {
      espeak_->setParameter(espeakRATE, utterance.wordsPerMinute, 0);
      currentRate_ = utterance.wordsPerMinute;
    }
    if (utterance.volume != currentVolume_) {
      espeak_->setParameter(espeakVOLUME, utterance.volume, 0);
      currentVolume_ = utterance.volume;
    }

    active_ = &utterance;
    trimming_ = true;
    samples_ = 0;
    const auto start = std::chrono::steady_clock::now();
    // Plain text, never SSML: a "<" in a prompt is read out. ENDPAUSE keeps a sentence pause
    // after each utterance, so queued prompts do not run into each other.
    const espeak_ERROR result =
        espeak_->synth(utterance.text.c_str(), utterance.text.size() + 1, 0, POS_CHARACTER, 0,
                       espeakCHARS_AUTO | espeakENDPAUSE, nullptr, nullptr);
    if (result != EE_OK) reportFailure(("espeak-ng error " + std::to_string(result)).c_str());
    const auto elapsed = std::chrono::steady_clock::now() - start;
    active_ = nullptr;

    std::lock_guard lock(mutex_);
    ++stats_.utterances;
    stats_.samples += samples_;
    stats_.workerTime += std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed);
  }

  // espeak-ng calls this on the worker thread, inside espeak_Synth, with each chunk it made.
  static int onSamples(short* wave, int count, espeak_EVENT*) {
    Worker& self = instance();
    Utterance* utterance = self.active_;
    // Returning 1 stops the text at once: its engine is gone, or the text was cut.
    if (utterance == nullptr || utterance->queue->closed ||
        utterance->cutsBefore != utterance->queue->cuts)
      return 1;
    if (wave == nullptr || count <= 0) return 0;
    std::span<const int16_t> samples(reinterpret_cast<const int16_t*>(wave),
                                     static_cast<size_t>(count));
    if (self.trimming_) {
      // Some texts begin with ~50 ms of silence; the learner should hear the answer at once.
      const auto first = std::find_if(samples.begin(), samples.end(), isAudible);
      if (first == samples.end()) return 0;
      samples = samples.subspan(static_cast<size_t>(first - samples.begin()));
      self.trimming_ = false;
    }
    try {
      if (self.failNext_.exchange(false)) throw std::bad_alloc();
      utterance->queue->channel->push(samples, utterance->origin);
    } catch (const std::exception& e) {
      // Nothing may be thrown through espeak-ng's C code: the text is stopped instead.
      self.reportFailure(e.what());
      return 1;
    }
    self.samples_ += samples.size();
    return 0;
  }

  // A few lines at most: a fault that repeats on every utterance must not flood the log.
  void reportFailure(const char* what) {
    if (failuresReported_ < 5) {
      ++failuresReported_;
      std::fprintf(stderr, "tavrin: an utterance was not spoken: %s\n", what);
    }
  }

  std::mutex mutex_;
  std::condition_variable started_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::shared_ptr<Utterance>> pending_;
  uint64_t changes_ = 0;  // new utterances and room on channels, counted
  const EngineQueue* current_ = nullptr;
  SpeechSynthesisStats stats_;
  std::once_flag launched_;
  std::atomic<bool> initialised_{false};

  // Written by the worker before initialised_ is set; read-only afterwards.
  const EspeakLibrary* espeak_ = nullptr;
  bool available_ = false;
  std::vector<Voice> voices_;

  // Worker thread only.
  int currentVoice_ = -1;
  int currentRate_ = -1;
  int currentVolume_ = -1;
  Utterance* active_ = nullptr;
  int failuresReported_ = 0;
  bool trimming_ = true;
  std::atomic<bool> failNext_{false};  // set from another thread
  uint64_t samples_ = 0;
};

class EspeakEngine final : public SpeechEngine {
 public:
  EspeakEngine(Worker& worker, AudioMixer& mixer)
      : worker_(worker), queue_(std::make_shared<EngineQueue>()) {
    queue_->channel = mixer.openSpeechChannel();
  }

  ~EspeakEngine() override {
    queue_->closed = true;
    worker_.forget(queue_.get());
  }

  void setRate(int rate) override { rate_ = std::clamp(rate, -10, 10); }
  void setVolume(int volume) override { volume_ = std::clamp(volume, 0, 100); }
  int voiceCount() const override { return static_cast<int>(worker_.voices().size()); }
  std::string voiceDescription(int index) const override {
    if (index < 0 || index >= voiceCount()) return {};
    return worker_.voices()[static_cast<size_t>(index)].description;
  }
  void setVoice(int index) override {
    if (index >= 0 && index < voiceCount()) voice_ = index;
  }
  // Every channel is mixed with the others, so each engine already speaks "over" the rest.
  void setPriority(int priority) override { priority_ = priority; }

  void speak(std::string_view text, int flags, std::string_view /*label*/) override {
    if (worker_.knownSilent()) return;
    auto utterance = std::make_shared<Utterance>();
    utterance->queue = queue_;
    utterance->text = std::string(stripSpeechMarkup(text));
    utterance->voice = voice_;
    utterance->wordsPerMinute = espeakWordsPerMinute(rate_);
    utterance->volume = volume_;
    utterance->keyName = (flags & kSpeakKeyName) != 0;
    if ((flags & kSpeakUnasked) != 0) utterance->origin = SpeechOrigin::kUnasked;
    utterance->cutsBefore = queue_->cuts;
    // The names of earlier keys that have not begun are stale.
    if (utterance->keyName && (flags & kSpeakSameKey) == 0)
      worker_.drop(*queue_, /*keyNamesOnly=*/true, /*stopCurrent=*/false);
    {
      std::lock_guard lock(queue_->mutex);
      utterance->before = queue_->submitted++;
    }
    worker_.submit(utterance);
    if ((flags & kSpeakAsync) != 0) return;

    uint64_t end = 0;
    {
      std::unique_lock lock(queue_->mutex);
      // Cut short only when the programme is ending: nothing is heard to the end then.
      if (waitServing(queue_->finishedChanged, lock, [&] { return utterance->done; }) !=
          WaitOutcome::kDone)
        return;
      end = utterance->endPosition;
    }
    queue_->channel->waitConsumed(end);
  }

  void cut() override {
    if (worker_.knownSilent()) return;
    ++queue_->cuts;
    worker_.drop(*queue_, /*keyNamesOnly=*/false, /*stopCurrent=*/true);
    queue_->channel->clear();
  }

  int runningState() const override {
    if (worker_.knownSilent()) return kRunningStateDone;
    uint64_t end = 0;
    {
      std::lock_guard lock(queue_->mutex);
      if (queue_->finished != queue_->submitted) return kRunningStateSpeaking;
      end = queue_->lastEnd;
    }
    return queue_->channel->consumedPosition() >= end ? kRunningStateDone : kRunningStateSpeaking;
  }

 private:
  Worker& worker_;
  std::shared_ptr<EngineQueue> queue_;
  int rate_ = 0;
  int volume_ = 100;
  int voice_ = 0;
  int priority_ = 0;
};

}  // namespace

int espeakWordsPerMinute(int rate) {
  const double step = std::clamp(rate, -10, 10) / 10.0;
  const double wpm =
      step >= 0 ? 175.0 * std::pow(450.0 / 175.0, step) : 175.0 * std::pow(80.0 / 175.0, -step);
  return static_cast<int>(std::lround(wpm));
}

void startEspeakWorker() {
  Worker::instance().start();
}

std::unique_ptr<SpeechEngine> createEspeakEngine(AudioMixer& mixer) {
  return std::make_unique<EspeakEngine>(Worker::instance(), mixer);
}

SpeechSynthesisStats espeakSynthesisStats() {
  return Worker::instance().stats();
}

void failNextEspeakUtterance() {
  Worker::instance().failNextUtterance();
}

}  // namespace tavrin
