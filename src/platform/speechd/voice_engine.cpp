#include "platform/speechd/voice_engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/espeak/espeak_engine.h"
#include "platform/speechd/speechd_speaker.h"

namespace tavrin {
namespace {

using Clock = std::chrono::steady_clock;

// The settings screen offers at most this many voices in all.
constexpr int kMaxVoices = 100;

// How long a server utterance may take before the server is taken for stuck: time to start
// (generous: a server busy listing its voices to another client answers late), plus the
// slowest speech (about 80 words a minute) for each character.
constexpr auto kStartAllowance = std::chrono::milliseconds(5000);
constexpr auto kPerCharacter = std::chrono::milliseconds(150);

class VoiceEngine final : public SpeechEngine {
 public:
  VoiceEngine(std::unique_ptr<SpeechEngine> embedded, std::shared_ptr<SpeechdDirectory> directory)
      : embedded_(std::move(embedded)), directory_(std::move(directory)) {
    directory_->refresh();
  }

  void setRate(int rate) override {
    rate_ = std::clamp(rate, -10, 10);
    embedded_->setRate(rate);
  }

  void setVolume(int volume) override {
    volume_ = std::clamp(volume, 0, 100);
    embedded_->setVolume(volume);
  }

  int voiceCount() const override {
    return embedded_->voiceCount() + static_cast<int>(serverVoiceCount(*directory_->voices()));
  }

  std::string voiceDescription(int index) const override {
    const int embeddedCount = embedded_->voiceCount();
    if (index < embeddedCount) return embedded_->voiceDescription(index);
    const auto voices = directory_->voices();
    const size_t server = static_cast<size_t>(index - embeddedCount);
    return server < serverVoiceCount(*voices) ? (*voices)[server].description() : std::string();
  }

  // Chosen when the engine next speaks: the voice lists come from the speech worker and the
  // server, and the tutor sets its voice while it loads, before they are in.
  void setVoice(int index) override { wantedVoices_.push_back(index); }

  void setPriority(int priority) override {
    priority_ = priority;
    embedded_->setPriority(priority);
  }

  void speak(std::string_view text, int flags, std::string_view label) override {
    settleVoices();
    const bool sync = (flags & kSpeakAsync) == 0;
    settlePending(nullptr);
    if (!usingServer()) {
      if (sync) drain(nullptr);
      embedded_->speak(text, flags, label);
      return;
    }
    if (sync && embedded_->runningState() != kRunningStateDone) {
      // Speaking nothing synchronously waits for everything queued before it.
      embedded_->speak({}, kSpeakSync, {});
    }
    std::string plain(stripSpeechMarkup(text));
    if (plain.empty()) {
      if (sync) drain(nullptr);
      return;
    }
    // Queued behind the texts still being spoken, so its time starts when theirs has run out.
    const auto start =
        pending_.empty() ? Clock::now() : std::max(Clock::now(), pending_.back()->deadline);
    const auto deadline = start + kStartAllowance + kPerCharacter * static_cast<int>(plain.size());
    const bool keyName = (flags & kSpeakKeyName) != 0;
    if (keyName && (flags & kSpeakSameKey) == 0) speaker_->dropWaitingKeyNames();
    auto utterance = speaker_->say(std::move(plain), settings(), deadline, keyName);
    pending_.push_back(utterance);
    if (!sync) return;

    drain(utterance.get());
  }

  void cut() override {
    embedded_->cut();
    if (speaker_) speaker_->cancel();
    settlePending(nullptr);
  }

  // Also hands text the server never spoke to the embedded voice: this is the call a screen
  // polls while it waits for silence, so a stuck server is noticed here too.
  int runningState() const override {
    settlePending(nullptr);
    if (embedded_->runningState() != kRunningStateDone || !pending_.empty()) {
      return kRunningStateSpeaking;
    }
    return kRunningStateDone;
  }

 private:
  // The voices asked for since the engine last spoke, in order; one outside the lists is
  // ignored, as if asked for when the lists were known.
  void settleVoices() {
    for (const int index : wantedVoices_) chooseVoice(index);
    wantedVoices_.clear();
  }

  void chooseVoice(int index) {
    const int embeddedCount = embedded_->voiceCount();
    if (index < 0) return;
    if (index < embeddedCount) {
      embedded_->setVoice(index);
      serverVoice_.reset();
      return;
    }
    const auto voices = directory_->voices();
    const size_t server = static_cast<size_t>(index - embeddedCount);
    if (server >= serverVoiceCount(*voices)) return;
    serverVoice_ = (*voices)[server];
    // A voice chosen again gets a fresh connection if the last one failed: the learner may
    // have started the server since.
    if (!speaker_ || speaker_->broken()) {
      settlePending(nullptr);
      speaker_ = std::make_unique<speechd::Speaker>(directory_->options().socketPath);
      toldFallback_ = false;
    }
  }

  size_t serverVoiceCount(const SpeechdVoiceList& voices) const {
    const int room = std::max(0, kMaxVoices - embedded_->voiceCount());
    return std::min(voices.size(), static_cast<size_t>(room));
  }

  bool usingServer() const { return serverVoice_ && speaker_ && !speaker_->broken(); }

  speechd::SpeakSettings settings() const {
    speechd::SpeakSettings wanted;
    wanted.module = serverVoice_->module;
    wanted.voice = serverVoice_->name;
    wanted.rate = rate_ * 10;
    wanted.volume = volume_ * 2 - 100;
    wanted.important = priority_ == 2;
    return wanted;
  }

  // Forgets the server utterances that are over, oldest first, and stops at the first one
  // still being spoken. One the server never took, or did not finish before its deadline (or
  // before the server stopped answering), is spoken by the embedded voice instead, so nothing
  // the tutor says is lost; `sync` is spoken synchronously.
  void settlePending(const speechd::Utterance* sync) const {
    if (pending_.empty()) return;
    bool broken = speaker_->broken();
    const auto now = Clock::now();
    while (!pending_.empty()) {
      const speechd::Utterance& utterance = *pending_.front();
      const speechd::Speaker::Progress progress = speaker_->progress(utterance);
      const bool over = progress.done || broken || now >= utterance.deadline;
      if (!over) return;
      if (!progress.done || !progress.reached) {
        // Not finished in time: a server whose audio output is stuck reports the beginning
        // and never the end, so even a begun text may not have been heard.
        fallBack();
        broken = true;
        embedded_->speak(utterance.text, &utterance == sync ? kSpeakSync : kSpeakAsync, {});
      }
      pending_.pop_front();
    }
  }

  // Waits for the server utterances still queued, each within its deadline: one that overruns
  // it means the server is stuck, and the rest are handed to the embedded voice at once. Once the
  // programme is ending nothing more is waited for.
  void drain(const speechd::Utterance* sync) {
    while (!pending_.empty()) {
      if (!speaker_->broken() && speaker_->waitDone(*pending_.front()).abandoned) return;
      settlePending(sync);
    }
  }

  void fallBack() const {
    if (!speaker_) return;
    speaker_->markBroken();
    if (!toldFallback_) {
      std::fprintf(stderr,
                   "tavrin: speech-dispatcher does not answer; speaking with the built-in voice\n");
      toldFallback_ = true;
    }
  }

  std::unique_ptr<SpeechEngine> embedded_;
  std::shared_ptr<SpeechdDirectory> directory_;
  std::vector<int> wantedVoices_;
  std::optional<SpeechdVoice> serverVoice_;
  std::unique_ptr<speechd::Speaker> speaker_;
  // Server utterances not yet known to be done, oldest first (pruned by runningState).
  mutable std::deque<std::shared_ptr<speechd::Utterance>> pending_;
  mutable bool toldFallback_ = false;
  int rate_ = 0;
  int volume_ = 100;
  int priority_ = 0;
};

}  // namespace

std::unique_ptr<SpeechEngine> createVoiceEngine(AudioMixer& mixer) {
  return createVoiceEngine(createEspeakEngine(mixer), defaultSpeechdOptions());
}

std::unique_ptr<SpeechEngine> createVoiceEngine(std::unique_ptr<SpeechEngine> embedded,
                                                const SpeechdOptions& options) {
  return std::make_unique<VoiceEngine>(std::move(embedded), SpeechdDirectory::get(options));
}

}  // namespace tavrin
