#include "platform/sdl/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "platform/sdl/wave_decoder.h"
#include "platform/waiting.h"

namespace tavrin {
namespace {

// A device that has not asked for samples for this long is taken as stopped: waiters give up
// rather than hang the event thread.
constexpr std::chrono::milliseconds kStallTimeout{2000};

std::string lowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

uint32_t tryOpen(AudioMixer* mixer, void (*callback)(void*, uint8_t*, int)) {
  SDL_AudioSpec want{};
  want.freq = kMixerSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kMixerBufferFrames;
  want.callback = callback;
  want.userdata = mixer;
  // No allowed changes: should the device differ, SDL converts behind the callback.
  return SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
}

}  // namespace

// ---- SpeechChannel ----

SpeechChannel::~SpeechChannel() {
  mixer_.closeChannel(id_);
}

uint64_t SpeechChannel::push(std::span<const int16_t> samples) {
  std::lock_guard lock(mixer_.mutex_);
  AudioMixer::ChannelState& state = mixer_.channels_[id_];
  state.pushed += samples.size();
  if (mixer_.mutedLocked()) {
    state.consumed = state.pushed;
  } else if (!samples.empty()) {
    state.chunks.emplace_back(samples.begin(), samples.end());
  }
  return state.pushed;
}

uint64_t SpeechChannel::pushedPosition() const {
  std::lock_guard lock(mixer_.mutex_);
  auto it = mixer_.channels_.find(id_);
  return it == mixer_.channels_.end() ? 0 : it->second.pushed;
}

uint64_t SpeechChannel::consumedPosition() const {
  std::lock_guard lock(mixer_.mutex_);
  auto it = mixer_.channels_.find(id_);
  return it == mixer_.channels_.end() ? 0 : it->second.consumed;
}

void SpeechChannel::waitConsumed(uint64_t position) {
  std::unique_lock lock(mixer_.mutex_);
  mixer_.waitUntil(lock, [&] {
    auto it = mixer_.channels_.find(id_);
    return it == mixer_.channels_.end() || it->second.consumed >= position;
  });
}

// ---- AudioMixer ----

AudioMixer::AudioMixer(Output output) : lastProgress_(std::chrono::steady_clock::now()) {
  if (output == Output::kManual) {
    manual_ = true;
    driverName_ = "manual";
    return;
  }
  if (output == Output::kSilent) {
    silent_ = true;
    return;
  }
  openDevice();
}

AudioMixer::~AudioMixer() {
  // Closing waits for a callback in progress, so mix() never runs on a dead mixer.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  // A lost device was closed already, but the audio subsystem is still ours to end.
  if (device_ != 0 || lost_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixer::openDevice() {
  std::string firstFailure;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    device_ = tryOpen(this, &AudioMixer::deviceCallback);
    if (device_ == 0) {
      const char* driver = SDL_GetCurrentAudioDriver();
      firstFailure = std::string(driver ? driver : "?") + ": " + SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  } else {
    firstFailure = SDL_GetError();
  }

  // No sound server or card: carry on with SDL's dummy driver, which consumes samples at the
  // real rate, so the tutor keeps its timing (synchronous speech still lasts as long as heard).
  if (device_ == 0 && SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      device_ = tryOpen(this, &AudioMixer::deviceCallback);
      if (device_ == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (device_ != 0) {
      std::fprintf(stderr, "tavrin: no audio device: %s; running without sound\n",
                   firstFailure.c_str());
    }
  }

  if (device_ == 0) {
    silent_ = true;
    std::fprintf(stderr, "tavrin: no audio device: %s\n",
                 firstFailure.empty() ? SDL_GetError() : firstFailure.c_str());
    return;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  driverName_ = driver ? driver : "";
  lastProgress_ = std::chrono::steady_clock::now();
  SDL_PauseAudioDevice(device_, 0);
}

bool AudioMixer::deviceLost() const {
  std::lock_guard lock(mutex_);
  return lost_;
}

void AudioMixer::markDeviceLost() {
  if (device_ == 0) return;  // no device to lose: manual, silent, or lost already
  {
    std::lock_guard lock(mutex_);
    lost_ = true;
    // What was queued would play late, out of step with the lesson, when the device returns.
    effect_.reset();
    effectPosition_ = 0;
    ++effectGeneration_;
    for (auto& [id, channel] : channels_) {
      channel.chunks.clear();
      channel.readOffset = 0;
      channel.consumed = channel.pushed;
    }
  }
  // Waiters see the loss at once instead of sitting out the stall timeout.
  progress_.notify_all();
  // SDL keeps a removed device open but no longer asks it for samples; closing it (outside the
  // lock, as closing waits for a callback in progress) lets the next one be opened.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  std::fprintf(stderr, "tavrin: audio device lost; carrying on without sound\n");
}

bool AudioMixer::reopenLostDevice() {
  if (!deviceLost()) return true;
  const uint32_t device = tryOpen(this, &AudioMixer::deviceCallback);
  if (device == 0) return false;
  device_ = device;
  {
    std::lock_guard lock(mutex_);
    lost_ = false;
    lastProgress_ = std::chrono::steady_clock::now();
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  driverName_ = driver ? driver : "";
  SDL_PauseAudioDevice(device_, 0);
  std::fprintf(stderr, "tavrin: audio device back\n");
  return true;
}

void AudioMixer::onDeviceChange(bool added, uint32_t which) {
  if (added) {
    reopenLostDevice();
  } else if (device_ != 0 && which == device_) {
    markDeviceLost();
  }
}

void AudioMixer::deviceCallback(void* userdata, uint8_t* stream, int len) {
  static_cast<AudioMixer*>(userdata)->mix(reinterpret_cast<int16_t*>(stream),
                                          static_cast<size_t>(len) / sizeof(int16_t));
}

void AudioMixer::render(std::span<int16_t> out) {
  if (out.empty()) return;
  mix(out.data(), out.size());
}

void AudioMixer::mix(int16_t* out, size_t frames) {
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(mutex_);
    if (accumulator_.size() < frames) accumulator_.resize(frames);
    if (scratch_.size() < frames) scratch_.resize(frames);
    std::fill_n(accumulator_.begin(), frames, 0);

    if (effect_) {
      const size_t count = std::min(frames, effect_->size() - effectPosition_);
      const int16_t* source = effect_->data() + effectPosition_;
      for (size_t i = 0; i < count; ++i) accumulator_[i] += source[i];
      if (count > 0 && tap_) tap_({kEffectsChannel, {source, count}, now});
      effectPosition_ += count;
      if (effectPosition_ >= effect_->size()) effect_.reset();
    }

    for (auto& [id, channel] : channels_) {
      size_t filled = 0;
      while (filled < frames && !channel.chunks.empty()) {
        const std::vector<int16_t>& chunk = channel.chunks.front();
        const size_t count = std::min(frames - filled, chunk.size() - channel.readOffset);
        std::copy_n(chunk.begin() + static_cast<std::ptrdiff_t>(channel.readOffset), count,
                    scratch_.begin() + static_cast<std::ptrdiff_t>(filled));
        filled += count;
        channel.readOffset += count;
        if (channel.readOffset >= chunk.size()) {
          channel.chunks.pop_front();
          channel.readOffset = 0;
        }
      }
      if (filled == 0) continue;
      for (size_t i = 0; i < filled; ++i) accumulator_[i] += scratch_[i];
      channel.consumed += filled;
      if (tap_) tap_({id, {scratch_.data(), filled}, now});
    }

    for (size_t i = 0; i < frames; ++i) {
      out[i] = static_cast<int16_t>(std::clamp(accumulator_[i], -32768, 32767));
    }
    if (tap_) tap_({kMixedOutput, {out, frames}, now});
    lastProgress_ = now;
  }
  progress_.notify_all();
}

template <typename Done>
void AudioMixer::waitUntil(std::unique_lock<std::mutex>& lock, Done done) {
  auto nextServe = std::chrono::steady_clock::now();
  while (!done()) {
    if (mutedLocked()) return;
    if (std::chrono::steady_clock::now() >= nextServe) {
      // The event thread keeps serving the desktop while it waits. The lock is let go meanwhile:
      // serving may report a lost device to this mixer.
      lock.unlock();
      const bool goOn = serveWhileWaiting();
      lock.lock();
      if (!goOn) return;
      nextServe = std::chrono::steady_clock::now() + kWaitServeInterval;
      continue;
    }
    progress_.wait_until(lock, nextServe);
    if (!done() && std::chrono::steady_clock::now() - lastProgress_ > kStallTimeout) return;
  }
}

AudioMixer::Sound AudioMixer::decodeCached(std::string_view name, std::span<const uint8_t> wave) {
  const std::string key = lowerCase(name);
  {
    std::lock_guard lock(cacheMutex_);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
  }
  // Decoding happens outside the lock; two threads decoding the same wave at once both get a
  // correct sound and the first one stays cached.
  auto sound = std::make_shared<const std::vector<int16_t>>(decodeWave(wave, kMixerSampleRate));
  std::lock_guard lock(cacheMutex_);
  return cache_.emplace(key, std::move(sound)).first->second;
}

void AudioMixer::preload(std::string_view name, std::span<const uint8_t> wave) {
  if (!name.empty()) decodeCached(name, wave);
}

void AudioMixer::play(std::string_view name, std::span<const uint8_t> wave, bool synchronous) {
  if (name.empty()) return;
  Sound sound = decodeCached(name, wave);
  // A damaged wave is silence and nothing else: the sound already playing goes on.
  if (sound->empty()) return;
  std::unique_lock lock(mutex_);
  if (mutedLocked()) return;
  effect_ = std::move(sound);
  effectPosition_ = 0;
  const uint64_t generation = ++effectGeneration_;
  if (!synchronous) return;
  waitUntil(lock, [&] { return effectGeneration_ != generation || !effect_; });
}

std::unique_ptr<SpeechChannel> AudioMixer::openSpeechChannel() {
  std::lock_guard lock(mutex_);
  const int id = nextChannelId_++;
  channels_[id];
  return std::unique_ptr<SpeechChannel>(new SpeechChannel(*this, id));
}

void AudioMixer::closeChannel(int id) {
  {
    std::lock_guard lock(mutex_);
    channels_.erase(id);
  }
  progress_.notify_all();
}

void AudioMixer::setTap(std::function<void(const MixerTapBlock&)> tap) {
  std::lock_guard lock(mutex_);
  tap_ = std::move(tap);
}

}  // namespace tavrin
