#pragma once
// The one audio output of the program: an SDL device at 22050 Hz mono S16 (espeak-ng's own
// rate, so speech is never resampled). Everything heard goes through it, mixed with clipping:
//   - the effects channel: one wave at a time; starting a sound stops the one still playing;
//   - one speech channel per speech engine, fed with PCM chunks as they are synthesised.
// SDL's audio thread wakes once a device buffer, so the buffer is chosen by what is heard:
//   - responsive, 256 frames (about 12 ms), whenever the sound answers the learner: an effect
//     (a click) plays, speech marked as an answer waits to begin, or a key or button went down
//     within the last two seconds and its answer has not yet all been heard;
//   - relaxed, 4096 frames (about 190 ms, five wake-ups a second), for speech nobody asked for
//     (the hints to a learner who hesitates, idle prompts, the welcome), which starts with the
//     buffer that carries it and which no learner times to the millisecond.
// The first opening, as the window appears, is responsive: it proves the device and carries
// the welcome on time.
// A key going down while a relaxed device plays opens a responsive one beside it at once; what
// the relaxed device was handed is let play out, and speech goes on after it, neither twice nor
// with a hole. Once the answer has been heard the responsive device goes: closed when all is
// quiet, replaced by a relaxed one in the same way when speech nobody asked for still plays.
// A driver that cannot open the two side by side keeps to responsive devices.
// The device sleeps through silence: about two seconds after the last sound the device is
// closed and the driver shut down (SDL's ALSA driver also polls for new devices ten times a
// second). The next sound opens them again; expectSound(), when a key goes down, starts the
// driver ahead of it. Opening and closing happen on the mixer's own thread, so neither a
// driver's probing nor its failure holds up the caller; what is played meanwhile waits in the
// mix and starts as soon as the device runs.
// Without a usable device the mixer is silent: samples are dropped as they arrive and nothing
// ever waits, so a synchronous sound or utterance returns at once. A device that disappears in
// the middle of a run (unplugged, sound server gone) or cannot be opened again after a silence
// (taken by another program) makes the mixer silent in the same way until the device can be
// opened again.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/sound_output.h"

namespace tavrin {

inline constexpr int kMixerSampleRate = 22050;
// The device buffer while sound answers the learner, and for speech nobody asked for.
inline constexpr int kMixerBufferFrames = 256;
inline constexpr int kRelaxedBufferFrames = 4096;
// A sample whose magnitude is at most this counts as silence (about -66 dBFS): used to trim the
// silence espeak-ng puts before some utterances and to find when sound really starts.
inline constexpr int kSilentSampleLevel = 16;

inline bool isAudible(int16_t sample) {
  return sample > kSilentSampleLevel || sample < -kSilentSampleLevel;
}

// What one channel handed to the device in one device callback (or render call).
struct MixerTapBlock {
  int channel;  // AudioMixer::kEffectsChannel, a speech channel's id, or kMixedOutput
  std::span<const int16_t> samples;
  std::chrono::steady_clock::time_point handedAt;
};

class AudioMixer;

// Whether speech answers the learner (queued while a key or button was handled) or comes
// unasked (a hint, an idle prompt, the welcome). Unasked speech keeps the device responsive
// only while a key's answer is still awaited.
enum class SpeechOrigin { kUnasked, kAnswer };

// A speech engine's own stream into the mixer. Positions count samples since the channel was
// opened: push() advances the pushed position, the device advances the consumed position.
// Any thread may push; the mixer must outlive the channel.
class SpeechChannel {
 public:
  SpeechChannel(const SpeechChannel&) = delete;
  SpeechChannel& operator=(const SpeechChannel&) = delete;
  // Leaves the mix at once; samples not yet handed to the device are dropped.
  ~SpeechChannel();

  int id() const { return id_; }
  // Appends samples to play after those already pushed; returns the pushed position after them.
  // An answer that finds a relaxed device playing has it replaced by a responsive one.
  uint64_t push(std::span<const int16_t> samples, SpeechOrigin origin = SpeechOrigin::kUnasked);
  uint64_t pushedPosition() const;
  uint64_t consumedPosition() const;
  // Returns once the device has consumed everything up to `position`; at once when the mixer is
  // silent or the programme is ending, and after a second or two if the device stops asking for
  // samples, so a stuck device cannot hang the program. Serves the desktop while it waits
  // (serveWhileWaiting).
  void waitConsumed(uint64_t position);
  // Drops what has not yet been handed to the device, after a fade of a few milliseconds so that
  // the cut makes no click; positions stay as they were, as if the dropped samples were heard.
  void clear();
  // Asks for `ready` to be called once the device has consumed up to `position` (or the mixer
  // has dropped what was queued), on the thread that sees it, with no lock of the mixer held.
  // Replaces an earlier request. False, and `ready` is not kept, when that position has been
  // consumed already.
  bool callWhenConsumed(uint64_t position, std::function<void()> ready);

 private:
  friend class AudioMixer;
  SpeechChannel(AudioMixer& mixer, int id) : mixer_(mixer), id_(id) {}
  AudioMixer& mixer_;
  int id_;
};

class AudioMixer final : public SoundOutput {
 public:
  static constexpr int kEffectsChannel = 0;
  static constexpr int kMixedOutput = -1;

  enum class Output {
    kDevice,  // open an SDL audio device (falling back to the "dummy" driver)
    kManual,  // no device: the owner pulls mixed audio with render() (tests and tools)
    kSilent,  // no output at all, as when no device can be opened
  };

  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // A device output opens nothing yet: the first sound, expectSound() or openNow() does.
  // `clock` (steady_clock's by default) times the answer to a key; another one only suits a
  // manual output, which has no thread that waits on the real clock.
  explicit AudioMixer(Output output = Output::kDevice, Clock clock = {});
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // True when there is no device at all: nothing is played and nothing waits.
  bool silent() const;
  // True while the device is lost: as silent, until reopenLostDevice() succeeds.
  bool deviceLost() const;
  // The SDL device id in use (0 while none is open), as SDL reports it when the device is
  // removed.
  uint32_t deviceId() const;

  // Opens the device now if it is not open and waits for the outcome: true when sound plays
  // (always for a manual output, never for a silent one). The device then stays open until
  // two seconds of silence have passed.
  bool openNow();
  // SoundOutput: a key went down (or, the first time, the window appeared and the welcome
  // follows). Starts the driver if it sleeps (the first time, the device) and makes the device
  // responsive for the next two seconds; never waits.
  void expectSound() override;
  // Frames in the open device's buffer; 0 while none is open (manual output: the render size).
  int deviceBufferFrames() const;
  // Whether what plays now answers the learner and so wants the responsive device: an effect
  // plays, an answer waits to begin, or a key went down less than two seconds ago and what
  // answers it has not all been heard.
  bool answering() const;

  // The device has gone: from now on nothing is played and nothing waits, whatever was queued
  // is dropped (so nothing plays late) and every speech channel counts as consumed. Only for an
  // SDL device.
  void markDeviceLost();
  // Tries to open a device again after a loss and waits for the outcome; true when sound goes
  // on. Cheap when not lost.
  bool reopenLostDevice();
  // SDL's report of an output device added or removed (`which` as in the SDL event): a removal
  // of our device marks it lost, an addition tries to reopen it.
  void onDeviceChange(bool added, uint32_t which);
  // The SDL driver last used ("alsa", "pulseaudio", "dummy", ...); "manual" for a manual output,
  // "" before the first opening or without a device.
  std::string driverName() const;

  // Plays a RIFF wave held in memory on the effects channel, replacing any sound still playing.
  // Waves are decoded and converted once, then cached under `name` (case-insensitive).
  // Damaged or unknown data plays nothing. Synchronous play returns once the device has
  // consumed the whole sound (or it was replaced), and waits as waitConsumed does.
  void play(std::string_view name, std::span<const uint8_t> wave, bool synchronous) override;
  // Decodes and caches a wave ahead of its first play, so that play does no work but mixing.
  void preload(std::string_view name, std::span<const uint8_t> wave);

  std::unique_ptr<SpeechChannel> openSpeechChannel();

  // Manual output only: mixes the next out.size() samples, exactly as the device callback does.
  void render(std::span<int16_t> out);

  // Instrumentation: called for every channel that contributed samples to a device buffer, then
  // once for the mixed buffer, on the audio thread with the mixer locked (the tap must not call
  // the mixer). An empty function removes the tap.
  void setTap(std::function<void(const MixerTapBlock&)> tap);

 private:
  friend class SpeechChannel;
  using Sound = std::shared_ptr<const std::vector<int16_t>>;

  struct ChannelState {
    std::deque<std::vector<int16_t>> chunks;
    size_t readOffset = 0;  // into chunks.front()
    uint64_t pushed = 0;
    uint64_t consumed = 0;
    uint64_t callAt = 0;  // see SpeechChannel::callWhenConsumed
    std::function<void()> call;
    // Answers: the position where the one queued now begins and where the last one ends.
    uint64_t answerFrom = 0;
    uint64_t answerEnd = 0;
    bool answerSinceKey = false;  // an answer was pushed after the last key
  };
  using Calls = std::vector<std::function<void()>>;

  // The life of the SDL device, moved on by the keeper thread (and by a loss).
  enum class Device {
    kClosed,    // asleep, driver and all: the next sound opens it
    kStarting,  // a sound is expected: the driver is being started
    kReady,     // the driver runs; the next sound opens the device
    kOpening,   // asked for; sounds wait in the mix
    kOpen,
    kQuickening,  // a relaxed device is being replaced by a responsive one
    kSlackening,  // a responsive device, its answer heard, is being replaced by a relaxed one
    kClosing,     // after a silence; a sound now asks for it again
    kLost,        // gone or cannot be opened: muted until reopened
    kNone,        // no driver at all, or a manual or silent output
  };

  // One opened SDL device as its callback sees it. A device replaced by a newer one hands over
  // no more samples; it plays silence until it is closed.
  struct DeviceLink {
    AudioMixer* mixer = nullptr;
    int frames = 0;
    bool superseded = false;  // mutex_
    // When its last buffer was handed over, and so when what it holds has played. mutex_
    std::chrono::steady_clock::time_point lastHanded{};
  };
  // A replaced device, left to play out what it was handed, closed once that has been heard.
  struct Retiring {
    uint32_t device = 0;
    std::unique_ptr<DeviceLink> link;
    std::chrono::steady_clock::time_point closeAt{};
  };

  // A device is open and plays (perhaps being replaced). Mutex held.
  bool playingLocked() const {
    return device_ == Device::kOpen || device_ == Device::kQuickening ||
           device_ == Device::kSlackening;
  }
  // Nothing is played and nothing waits: no device, or the device is lost. Mutex held.
  bool mutedLocked() const { return silent_ || device_ == Device::kLost; }
  // Something was played or is about to be: keeps an open device awake and wakes one that
  // sleeps. Mutex held.
  void wantDeviceLocked();
  // Whether what plays now answers the learner and wants the responsive buffer. Mutex held.
  bool answeringLocked(std::chrono::steady_clock::time_point now) const;
  // A key or button went down: its answer is awaited from now on. Mutex held.
  void keyWentDownLocked();
  // A responsive device is wanted: a relaxed one that plays is replaced. Mutex held.
  void quickenLocked();
  // Waits (mutex held) until the keeper has finished the opening asked for, if any.
  void waitForOpeningLocked(std::unique_lock<std::mutex>& lock);
  // Drops everything queued, so that nothing plays late, and releases every waiter. Mutex held;
  // the calls returned are made once it is released.
  [[nodiscard]] Calls dropQueuedLocked();
  // Takes the channel's call if its position has been consumed. Mutex held.
  static void takeDueCall(ChannelState& channel, Calls& due);
  bool queuedLocked() const;

  // The keeper thread: opens the device when asked, closes it after a silence.
  void keepDevice();
  struct Opened {
    uint32_t device = 0;  // 0: none could be opened
    std::string driver;
  };
  // Keeper thread, mutex released: starts the driver and opens a device for `link`, started.
  // The first opening falls back to SDL's dummy driver and says on stderr why.
  // `driverUp` says whether the driver runs, before and after.
  Opened openDriverAndDevice(const std::string& driver, bool firstOpening, DeviceLink& link,
                             bool& driverUp);
  // Keeper thread, mutex released: closes the device, the one retiring and the driver.
  void closeDriverAndDevice(uint32_t device, Retiring retiring, bool& driverUp);
  // Keeper thread, mutex held: replaces the open device with a responsive one (kQuickening) or
  // a relaxed one (kSlackening); false when none could be opened.
  bool replaceDevice(std::unique_lock<std::mutex>& lock);

  static void deviceCallback(void* userdata, uint8_t* stream, int len);
  // `link`: the device asking (nullptr for render()). Effects wait for a responsive device
  // while one is being opened; speech waits while a replaced device still plays.
  void mix(int16_t* out, size_t frames, DeviceLink* link);
  Sound decodeCached(std::string_view name, std::span<const uint8_t> wave);
  // Waits on progress_ until done() holds, the mixer is silent, the device has stalled or the
  // programme is ending.
  template <typename Done>
  void waitUntil(std::unique_lock<std::mutex>& lock, Done done);
  void closeChannel(int id);

  const bool manual_;
  const Clock now_;

  mutable std::mutex mutex_;
  std::condition_variable progress_;
  std::chrono::steady_clock::time_point lastProgress_;

  // Guarded by mutex_.
  bool silent_ = false;
  Device device_ = Device::kNone;
  uint32_t deviceId_ = 0;
  std::string driverName_;
  bool stopping_ = false;
  bool reopening_ = false;  // the opening asked for comes after a loss
  bool everOpened_ = false;
  std::chrono::steady_clock::time_point lastSound_;
  // A key went down at this moment: its answer wants the responsive buffer until heard, for
  // two seconds at most once it has begun.
  std::chrono::steady_clock::time_point lastKey_{};
  std::unique_ptr<DeviceLink> link_;  // the open device's
  Retiring retiring_;
  // False once the driver has refused a responsive device beside a relaxed one.
  bool relaxedAllowed_ = true;
  // Speech waits until a replaced device has played what it was handed.
  std::chrono::steady_clock::time_point speechHeldUntil_{};
  std::condition_variable keeperWake_;
  std::condition_variable opened_;
  std::thread keeper_;

  Sound effect_;
  size_t effectPosition_ = 0;
  uint64_t effectGeneration_ = 0;

  std::map<int, ChannelState> channels_;
  int nextChannelId_ = 1;

  std::function<void(const MixerTapBlock&)> tap_;
  std::vector<int32_t> accumulator_;
  std::vector<int16_t> scratch_;

  std::mutex cacheMutex_;
  std::unordered_map<std::string, Sound> cache_;
};

}  // namespace tavrin
