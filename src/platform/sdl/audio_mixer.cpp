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

using std::chrono::steady_clock;

// A device that has not asked for samples for this long is taken as stopped: waiters give up
// rather than hang the event thread.
constexpr std::chrono::milliseconds kStallTimeout{2000};
// Silence after which the device and its driver are shut down: long enough that a learner
// typing or listening keeps them running, short enough that a pause costs no wake-ups.
constexpr std::chrono::milliseconds kSleepAfter{2000};
// How long after a key the responsive device is kept for the next key's click, and what
// plays counts as the key's answer.
constexpr std::chrono::milliseconds kAnswerWindow{2000};
// A replaced device is closed this long after what it holds should have played: its driver's
// own buffer comes after ours.
constexpr std::chrono::milliseconds kRetireMargin{250};

steady_clock::duration bufferDuration(int frames) {
  return std::chrono::duration_cast<steady_clock::duration>(
      std::chrono::microseconds(int64_t(frames) * 1000000 / kMixerSampleRate));
}

std::string lowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// Opens SDL's default output device, paused, with a buffer of `frames`.
uint32_t tryOpen(int frames, void (*callback)(void*, uint8_t*, int), void* userdata) {
  SDL_AudioSpec want{};
  want.freq = kMixerSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(frames);
  want.callback = callback;
  want.userdata = userdata;
  // No allowed changes: should the device differ, SDL converts behind the callback.
  return SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
}

// Starts an SDL audio driver (nullptr: SDL's own choice, which follows SDL_AUDIODRIVER); false
// with SDL's reason when it cannot. The devices a driver finds as it starts are announced as
// "added" events; they are our own doing, not a device plugged in, and are not passed on.
bool startDriver(const char* driver, std::string* failure) {
  const Uint8 announced = SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
  const bool started = SDL_AudioInit(driver) == 0;
  if (!started) *failure = SDL_GetError();
  if (announced == SDL_ENABLE) SDL_EventState(SDL_AUDIODEVICEADDED, SDL_ENABLE);
  return started;
}

std::string currentDriver() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver ? driver : "";
}

// Tells the event loop that our device has gone, as SDL does for a device that disappears, so
// that it looks for it again from time to time.
void announceLoss(uint32_t device) {
  SDL_Event event{};
  event.type = SDL_AUDIODEVICEREMOVED;
  event.adevice.which = device;
  event.adevice.iscapture = 0;
  SDL_PushEvent(&event);
}

}  // namespace

// ---- SpeechChannel ----

SpeechChannel::~SpeechChannel() {
  mixer_.closeChannel(id_);
}

uint64_t SpeechChannel::push(std::span<const int16_t> samples, SpeechOrigin origin) {
  std::lock_guard lock(mixer_.mutex_);
  AudioMixer::ChannelState& state = mixer_.channels_[id_];
  const bool answer = origin == SpeechOrigin::kAnswer && !samples.empty();
  if (answer) {
    if (state.consumed >= state.answerEnd) state.answerFrom = state.pushed;
    state.answerEnd = state.pushed + samples.size();
    state.answerSinceKey = true;
  }
  state.pushed += samples.size();
  if (mixer_.mutedLocked()) {
    state.consumed = state.pushed;
  } else if (!samples.empty()) {
    mixer_.wantDeviceLocked();
    state.chunks.emplace_back(samples.begin(), samples.end());
    // An answer held up behind earlier speech: the relaxed device that plays that goes.
    if (answer) mixer_.quickenLocked();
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

void SpeechChannel::clear() {
  // Long enough to make no click, short enough that the cut is heard as immediate.
  constexpr size_t kFadeSamples = kMixerSampleRate / 200;
  AudioMixer::Calls due;
  {
    std::lock_guard lock(mixer_.mutex_);
    AudioMixer::ChannelState& state = mixer_.channels_[id_];
    std::vector<int16_t> fade;
    size_t offset = state.readOffset;
    for (const auto& chunk : state.chunks) {
      for (size_t i = offset; i < chunk.size() && fade.size() < kFadeSamples; ++i)
        fade.push_back(chunk[i]);
      offset = 0;
      if (fade.size() == kFadeSamples) break;
    }
    for (size_t i = 0; i < fade.size(); ++i)
      fade[i] = static_cast<int16_t>(fade[i] * double(kFadeSamples - i) / kFadeSamples);
    state.chunks.clear();
    state.readOffset = 0;
    state.consumed = state.pushed - fade.size();
    // What was cut is as good as heard; the fade answers nobody.
    state.answerEnd = std::min(state.answerEnd, state.consumed);
    if (!fade.empty()) state.chunks.push_back(std::move(fade));
    AudioMixer::takeDueCall(state, due);
    mixer_.progress_.notify_all();
  }
  for (auto& call : due) call();
}

bool SpeechChannel::callWhenConsumed(uint64_t position, std::function<void()> ready) {
  std::lock_guard lock(mixer_.mutex_);
  AudioMixer::ChannelState& state = mixer_.channels_[id_];
  if (state.consumed >= position) return false;
  state.callAt = position;
  state.call = std::move(ready);
  return true;
}

// ---- AudioMixer ----

void AudioMixer::takeDueCall(ChannelState& channel, Calls& due) {
  if (channel.call && channel.consumed >= channel.callAt) {
    due.push_back(std::move(channel.call));
    channel.call = nullptr;
  }
}

AudioMixer::AudioMixer(Output output, Clock clock)
    : manual_(output == Output::kManual),
      now_(clock ? std::move(clock) : Clock(&steady_clock::now)),
      lastProgress_(steady_clock::now()),
      lastSound_(lastProgress_) {
  if (output == Output::kManual) {
    driverName_ = "manual";
  } else if (output == Output::kSilent) {
    silent_ = true;
  } else {
    device_ = Device::kClosed;
    keeper_ = std::thread([this] { keepDevice(); });
  }
}

AudioMixer::~AudioMixer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  keeperWake_.notify_all();
  progress_.notify_all();
  opened_.notify_all();
  // The keeper closes the device, which waits for a callback in progress, so mix() never runs
  // on a dead mixer.
  if (keeper_.joinable()) keeper_.join();
}

bool AudioMixer::silent() const {
  std::lock_guard lock(mutex_);
  return silent_;
}

bool AudioMixer::deviceLost() const {
  std::lock_guard lock(mutex_);
  return device_ == Device::kLost;
}

uint32_t AudioMixer::deviceId() const {
  std::lock_guard lock(mutex_);
  return playingLocked() ? deviceId_ : 0;
}

int AudioMixer::deviceBufferFrames() const {
  std::lock_guard lock(mutex_);
  return playingLocked() && link_ ? link_->frames : 0;
}

std::string AudioMixer::driverName() const {
  std::lock_guard lock(mutex_);
  return driverName_;
}

void AudioMixer::wantDeviceLocked() {
  lastSound_ = steady_clock::now();
  if (device_ == Device::kClosed || device_ == Device::kClosing || device_ == Device::kStarting ||
      device_ == Device::kReady) {
    device_ = Device::kOpening;
    // Waiters allow the opening as long as they allow a device that stalls.
    lastProgress_ = lastSound_;
    keeperWake_.notify_one();
  }
}

bool AudioMixer::answering() const {
  std::lock_guard lock(mutex_);
  return answeringLocked(now_());
}

bool AudioMixer::answeringLocked(steady_clock::time_point now) const {
  if (effect_) return true;
  bool answerSinceKey = false;
  bool answerQueued = false;
  for (const auto& [id, channel] : channels_) {
    if (channel.consumed < channel.answerEnd) {
      // Not begun: it waits behind earlier speech, or for the device.
      if (channel.consumed <= channel.answerFrom) return true;
      answerQueued = true;
    }
    answerSinceKey = answerSinceKey || channel.answerSinceKey;
  }
  // The key's answer has been heard: the next key's click opens a device as quickly as an idle
  // one would be woken, and what speaks meanwhile unasked need not wake the tutor so often.
  if (answerSinceKey && !answerQueued) return false;
  return now - lastKey_ < kAnswerWindow;
}

void AudioMixer::keyWentDownLocked() {
  lastKey_ = now_();
  // Answers to earlier keys still queued keep the device responsive until they begin; this
  // key's own answer is the one to wait for.
  for (auto& [id, channel] : channels_) channel.answerSinceKey = false;
}

void AudioMixer::quickenLocked() {
  if (device_ == Device::kOpen && link_ && link_->frames != kMixerBufferFrames) {
    device_ = Device::kQuickening;
    keeperWake_.notify_one();
  }
}

void AudioMixer::waitForOpeningLocked(std::unique_lock<std::mutex>& lock) {
  opened_.wait(lock, [&] { return device_ != Device::kOpening || stopping_; });
}

bool AudioMixer::openNow() {
  std::unique_lock lock(mutex_);
  if (manual_) return true;
  if (silent_) return false;
  // Asked for by name: as prompt as an answer to a key.
  keyWentDownLocked();
  wantDeviceLocked();
  waitForOpeningLocked(lock);
  return device_ == Device::kOpen;
}

void AudioMixer::expectSound() {
  std::lock_guard lock(mutex_);
  if (mutedLocked()) return;
  keyWentDownLocked();
  // The device itself opens with the first sound: opened sooner, it would start on a buffer of
  // silence and the sound would wait for the next one. Starting the driver (connecting to a
  // sound server, finding the devices) is the slow part, and that starts now. The first time,
  // as the window appears, the device opens at once for the welcome.
  if (!everOpened_ || device_ == Device::kOpening || playingLocked()) {
    wantDeviceLocked();
    quickenLocked();
    return;
  }
  lastSound_ = lastKey_;
  if (device_ == Device::kClosed || device_ == Device::kClosing) {
    device_ = Device::kStarting;
    keeperWake_.notify_one();
  }
}

bool AudioMixer::queuedLocked() const {
  return effect_ || std::ranges::any_of(
                        channels_, [](const auto& entry) { return !entry.second.chunks.empty(); });
}

AudioMixer::Calls AudioMixer::dropQueuedLocked() {
  effect_.reset();
  effectPosition_ = 0;
  ++effectGeneration_;
  Calls due;
  for (auto& [id, channel] : channels_) {
    channel.chunks.clear();
    channel.readOffset = 0;
    channel.consumed = channel.pushed;
    takeDueCall(channel, due);
  }
  // Waiters see the change at once instead of sitting out the stall timeout.
  progress_.notify_all();
  return due;
}

void AudioMixer::markDeviceLost() {
  Calls due;
  {
    std::lock_guard lock(mutex_);
    // Nothing open to lose: asleep, lost already, ...
    if (!playingLocked()) return;
    device_ = Device::kLost;
    // What was queued would play late, out of step with the lesson, when the device returns.
    due = dropQueuedLocked();
    // SDL keeps a removed device open but no longer asks it for samples; the keeper closes it
    // so that the next one can be opened.
    keeperWake_.notify_one();
  }
  for (const auto& call : due) call();
  std::fprintf(stderr, "tavrin: audio device lost; carrying on without sound\n");
}

bool AudioMixer::reopenLostDevice() {
  std::unique_lock lock(mutex_);
  if (device_ != Device::kLost) return true;
  device_ = Device::kOpening;
  reopening_ = true;
  lastProgress_ = lastSound_ = steady_clock::now();
  keeperWake_.notify_one();
  waitForOpeningLocked(lock);
  return device_ == Device::kOpen;
}

void AudioMixer::onDeviceChange(bool added, uint32_t which) {
  if (added) {
    reopenLostDevice();
  } else if (which != 0 && which == deviceId()) {
    markDeviceLost();
  }
}

AudioMixer::Opened AudioMixer::openDriverAndDevice(const std::string& driver, bool firstOpening,
                                                   DeviceLink& link, bool& driverUp) {
  Opened result;
  std::string failure;
  // The first opening takes SDL's choice of driver; later ones the driver that worked.
  if (!driverUp) driverUp = startDriver(firstOpening ? nullptr : driver.c_str(), &failure);
  if (driverUp) {
    result.device = tryOpen(link.frames, &AudioMixer::deviceCallback, &link);
    if (result.device == 0) {
      failure = currentDriver() + ": " + SDL_GetError();
      SDL_AudioQuit();
      driverUp = false;
    }
  }
  if (result.device == 0 && firstOpening) {
    // No sound server or card: carry on with SDL's dummy driver, which consumes samples at the
    // real rate, so the tutor keeps its timing (synchronous speech still lasts as long as heard).
    std::string dummyFailure;
    driverUp = startDriver("dummy", &dummyFailure);
    if (driverUp) {
      result.device = tryOpen(link.frames, &AudioMixer::deviceCallback, &link);
      if (result.device == 0) {
        SDL_AudioQuit();
        driverUp = false;
      }
    }
    // SDL's words are the last driver's alone ("Host is down" is ALSA's for a sound server that
    // is not there): what it means comes first.
    if (result.device != 0) {
      std::fprintf(stderr,
                   "tavrin: no audio device: no sound server or sound card could be opened (%s); "
                   "running without sound\n",
                   failure.c_str());
    } else {
      std::fprintf(stderr,
                   "tavrin: no audio device: no sound server or sound card could be opened (%s)\n",
                   failure.c_str());
    }
  }
  if (result.device != 0) {
    // Started at once: the sound that asked for the device is waiting in the mix, and SDL's new
    // thread, finding the device still paused, would first sit out a whole buffer of silence.
    SDL_PauseAudioDevice(result.device, 0);
    result.driver = currentDriver();
  }
  return result;
}

void AudioMixer::closeDriverAndDevice(uint32_t device, Retiring retiring, bool& driverUp) {
  // Closing waits for a callback in progress, which takes the mutex: never called under it.
  if (retiring.device != 0) SDL_CloseAudioDevice(retiring.device);
  if (device != 0) SDL_CloseAudioDevice(device);
  if (driverUp) SDL_AudioQuit();
  driverUp = false;
}

bool AudioMixer::replaceDevice(std::unique_lock<std::mutex>& lock) {
  const Device replacing = device_;
  const bool quickening = replacing == Device::kQuickening;
  const uint32_t old = deviceId_;
  auto link = std::make_unique<DeviceLink>();
  link->mixer = this;
  link->frames = quickening ? kMixerBufferFrames : kRelaxedBufferFrames;
  // The dummy driver plays to nobody: one device after the other costs nothing heard.
  const bool dummy = driverName_ == "dummy";
  lock.unlock();
  // Beside the old device where the driver allows two (a sound server, ALSA's dmix): the click
  // need not wait for the relaxed device. Where it does not (a bare ALSA card, SDL's dummy
  // driver), after it: SDL's closing waits for the buffer in hand and then for two more, up to
  // half a second.
  uint32_t device = tryOpen(link->frames, &AudioMixer::deviceCallback, link.get());
  const bool beside = device != 0;
  if (!beside && (quickening || dummy)) {
    SDL_CloseAudioDevice(old);
    device = tryOpen(link->frames, &AudioMixer::deviceCallback, link.get());
  }
  lock.lock();
  // A click that waits half a second is heard late: such a driver keeps to responsive devices
  // from now on, and a responsive device it has is kept.
  if (!beside && !dummy) relaxedAllowed_ = false;
  if (!beside && !quickening && !dummy) {
    if (device_ == Device::kSlackening) device_ = Device::kOpen;
    return true;
  }
  if (device_ != replacing) {
    // Lost meanwhile, or the programme is ending: the keeper closes what is left.
    deviceId_ = beside ? old : 0;
    if (device != 0) {
      lock.unlock();
      SDL_CloseAudioDevice(device);
      lock.lock();
    }
    return true;
  }
  if (device == 0) {
    deviceId_ = 0;
    return false;
  }
  if (beside) {
    // The old device plays what it holds; speech goes on after it, on the new device.
    link_->superseded = true;
    speechHeldUntil_ = link_->lastHanded + bufferDuration(link_->frames);
    retiring_ = {old, std::move(link_), speechHeldUntil_ + kRetireMargin};
  }
  link_ = std::move(link);
  deviceId_ = device;
  device_ = Device::kOpen;
  lock.unlock();
  SDL_PauseAudioDevice(device, 0);
  lock.lock();
  return true;
}

void AudioMixer::keepDevice() {
  bool firstOpening = true;
  bool driverUp = false;
  uint32_t lastDevice = 0;
  std::unique_lock lock(mutex_);
  // Unreachable (unplugged, or taken by another program) when woken after a silence: silent,
  // and the event loop is told so that it looks for the device again.
  auto lose = [&] {
    // Announced before anyone waiting is released, so that what follows sees it. (SDL's event
    // queue never calls into the mixer: its lock may be taken under ours.)
    announceLoss(lastDevice);
    device_ = Device::kLost;
    const Calls due = dropQueuedLocked();
    lock.unlock();
    for (const auto& call : due) call();
    std::fprintf(stderr, "tavrin: audio device lost; carrying on without sound\n");
    lock.lock();
  };
  // Closes the device, one retiring and the driver, with the mutex released.
  auto closeAll = [&] {
    const uint32_t device = std::exchange(deviceId_, 0);
    Retiring retiring = std::exchange(retiring_, Retiring{});
    lock.unlock();
    closeDriverAndDevice(device, std::move(retiring), driverUp);
    lock.lock();
  };
  while (!stopping_) {
    const auto now = steady_clock::now();
    if ((device_ == Device::kLost && driverUp) || (device_ == Device::kOpening && deviceId_ != 0)) {
      // SDL keeps a removed device open but no longer asks it for samples: closed so that the
      // next one can be opened (also when reopening was asked for before it was closed).
      closeAll();
    } else if (device_ == Device::kQuickening || device_ == Device::kSlackening) {
      if (!replaceDevice(lock)) lose();
    } else if (retiring_.device != 0 && now >= retiring_.closeAt) {
      // What the replaced device held has been heard.
      Retiring retiring = std::exchange(retiring_, Retiring{});
      lock.unlock();
      SDL_CloseAudioDevice(retiring.device);
      retiring.link.reset();
      lock.lock();
    } else if (device_ == Device::kStarting) {
      const std::string driver = driverName_;
      lock.unlock();
      std::string failure;
      if (!driverUp) driverUp = startDriver(driver.c_str(), &failure);
      lock.lock();
      // A sound may have come meanwhile (kOpening): it opens the device next time round.
      if (device_ == Device::kStarting) {
        if (driverUp) {
          device_ = Device::kReady;
        } else {
          lose();
        }
      }
    } else if (device_ == Device::kOpening) {
      const bool reopening = std::exchange(reopening_, false);
      const std::string driver = driverName_;
      auto link = std::make_unique<DeviceLink>();
      link->mixer = this;
      link->frames = firstOpening || answeringLocked(now) || !relaxedAllowed_
                         ? kMixerBufferFrames
                         : kRelaxedBufferFrames;
      lock.unlock();
      const Opened opened = openDriverAndDevice(driver, firstOpening, *link, driverUp);
      lock.lock();
      if (opened.device != 0) {
        deviceId_ = lastDevice = opened.device;
        link_ = std::move(link);
        driverName_ = opened.driver;
        device_ = Device::kOpen;
        everOpened_ = true;
        lastProgress_ = lastSound_ = steady_clock::now();
        if (reopening) {
          lock.unlock();
          std::fprintf(stderr, "tavrin: audio device back\n");
          lock.lock();
        }
      } else if (firstOpening) {
        silent_ = true;
        device_ = Device::kNone;
        const Calls due = dropQueuedLocked();
        lock.unlock();
        for (const auto& call : due) call();
        lock.lock();
      } else if (reopening) {
        device_ = Device::kLost;  // still gone: the event loop keeps looking
        const Calls due = dropQueuedLocked();
        lock.unlock();
        for (const auto& call : due) call();
        lock.lock();
      } else {
        lose();
      }
      firstOpening = false;
      opened_.notify_all();
    } else if (device_ == Device::kOpen || device_ == Device::kReady) {
      if (device_ == Device::kOpen && link_->frames != kMixerBufferFrames && answeringLocked(now)) {
        // A key came while the relaxed device was being opened.
        device_ = Device::kQuickening;
        continue;
      }
      const bool responsive = device_ == Device::kOpen && link_->frames == kMixerBufferFrames &&
                              relaxedAllowed_ && retiring_.device == 0;
      // The answer has been handed over and all is quiet: once its last buffer has left the
      // driver too, the device closes, so that whatever speaks next unasked opens a relaxed
      // one; the driver stays up for the rest of the silence, so that a key's click is not held
      // up.
      if (responsive && !answeringLocked(now) && queuedLocked()) {
        // The answer has been heard, and what still plays nobody asked for (a hint, as the
        // learner thinks): a relaxed device carries it on.
        device_ = Device::kSlackening;
        continue;
      }
      const bool answered = responsive && !answeringLocked(now) && !queuedLocked();
      if (answered && now >= lastSound_ + kRetireMargin) {
        device_ = Device::kClosing;
        const uint32_t device = std::exchange(deviceId_, 0);
        // A sound that comes while it closes waits for the next device rather than be cut off.
        link_->superseded = true;
        lock.unlock();
        SDL_CloseAudioDevice(device);
        lock.lock();
        if (device_ == Device::kClosing) device_ = Device::kReady;
        continue;
      }
      const auto sleepAt = lastSound_ + kSleepAfter;
      if (now < sleepAt || queuedLocked()) {
        // Something still queued past the silence means a device that stalls: its waiters give
        // up on it, and it is looked at again later.
        auto until = now < sleepAt ? sleepAt : now + kSleepAfter;
        if (retiring_.device != 0) until = std::min(until, retiring_.closeAt);
        // The end of the answer is looked at again (the mix also says when all has been played).
        if (responsive && now < lastKey_ + kAnswerWindow)
          until = std::min(until, lastKey_ + kAnswerWindow);
        if (answered) until = std::min(until, lastSound_ + kRetireMargin);
        keeperWake_.wait_until(lock, until);
        continue;
      }
      device_ = Device::kClosing;
      closeAll();
      // A sound that came meanwhile asked for the device again (kOpening or kStarting).
      if (device_ == Device::kClosing) device_ = Device::kClosed;
    } else {
      keeperWake_.wait(lock);
    }
  }
  closeAll();
}

void AudioMixer::deviceCallback(void* userdata, uint8_t* stream, int len) {
  DeviceLink& link = *static_cast<DeviceLink*>(userdata);
  link.mixer->mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / sizeof(int16_t),
                  &link);
}

void AudioMixer::render(std::span<int16_t> out) {
  if (out.empty()) return;
  mix(out.data(), out.size(), nullptr);
}

void AudioMixer::mix(int16_t* out, size_t frames, DeviceLink* link) {
  const auto now = steady_clock::now();
  bool played = false;
  Calls due;
  {
    std::lock_guard lock(mutex_);
    if (link && link->superseded) {
      std::fill_n(out, frames, int16_t{0});
      return;
    }
    if (link) link->lastHanded = now;
    if (accumulator_.size() < frames) accumulator_.resize(frames);
    if (scratch_.size() < frames) scratch_.resize(frames);
    std::fill_n(accumulator_.begin(), frames, 0);

    // An effect waits for the responsive device being opened rather than sit out a relaxed
    // buffer; speech waits while a replaced device still plays what it was handed.
    const bool effectWaits = link && device_ == Device::kQuickening;
    // Speech starts in this buffer where the replaced device's last one ends.
    size_t speechFrom = 0;
    if (now < speechHeldUntil_) {
      const auto held =
          std::chrono::duration_cast<std::chrono::microseconds>(speechHeldUntil_ - now).count();
      speechFrom = std::min(frames, size_t(held * kMixerSampleRate / 1000000));
    }
    if (effect_ && !effectWaits) {
      const size_t count = std::min(frames, effect_->size() - effectPosition_);
      const int16_t* source = effect_->data() + effectPosition_;
      for (size_t i = 0; i < count; ++i) accumulator_[i] += source[i];
      if (count > 0 && tap_) tap_({kEffectsChannel, {source, count}, now});
      played = played || count > 0;
      effectPosition_ += count;
      if (effectPosition_ >= effect_->size()) effect_.reset();
    }

    for (auto& [id, channel] : channels_) {
      if (speechFrom >= frames) break;
      const size_t room = frames - speechFrom;
      size_t filled = 0;
      while (filled < room && !channel.chunks.empty()) {
        const std::vector<int16_t>& chunk = channel.chunks.front();
        const size_t count = std::min(room - filled, chunk.size() - channel.readOffset);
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
      played = true;
      for (size_t i = 0; i < filled; ++i) accumulator_[speechFrom + i] += scratch_[i];
      channel.consumed += filled;
      takeDueCall(channel, due);
      if (tap_) tap_({id, {scratch_.data(), filled}, now});
    }

    for (size_t i = 0; i < frames; ++i) {
      out[i] = static_cast<int16_t>(std::clamp(accumulator_[i], -32768, 32767));
    }
    if (tap_) tap_({kMixedOutput, {out, frames}, now});
    lastProgress_ = now;
    if (played) lastSound_ = now;
    // The answer has been heard: the keeper lets the responsive device go, or slackens it for
    // what still plays.
    if (played && link && link->frames == kMixerBufferFrames && relaxedAllowed_ &&
        device_ == Device::kOpen && !answeringLocked(now))
      keeperWake_.notify_one();
  }
  // Waiters only care about samples consumed: an idle buffer wakes nobody.
  if (played) progress_.notify_all();
  for (const auto& call : due) call();
}

template <typename Done>
void AudioMixer::waitUntil(std::unique_lock<std::mutex>& lock, Done done) {
  auto nextServe = std::chrono::steady_clock::now();
  while (!done()) {
    if (mutedLocked() || stopping_) return;
    const auto now = steady_clock::now();
    // A device that stops asking for samples is given up on.
    const auto stalledAt = lastProgress_ + kStallTimeout;
    if (now >= stalledAt) return;
    if (now >= nextServe) {
      // The event thread keeps serving the desktop while it waits. The lock is let go meanwhile:
      // serving may report a lost device to this mixer.
      lock.unlock();
      const bool goOn = serveWhileWaiting();
      lock.lock();
      if (!goOn) return;
      nextServe = steady_clock::now() + kWaitServeInterval;
      continue;
    }
    // Woken as samples are consumed.
    progress_.wait_until(lock, std::min(nextServe, stalledAt));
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
  wantDeviceLocked();
  effect_ = std::move(sound);
  // An effect answers the learner: it wants the responsive device.
  quickenLocked();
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
