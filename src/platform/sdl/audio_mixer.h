#pragma once
// The one audio output of the program: an SDL device at 22050 Hz mono S16 (espeak-ng's own
// rate, so speech is never resampled) with a 256-frame buffer, about 12 ms. Everything heard
// goes through it, mixed with clipping:
//   - the effects channel: one wave at a time; starting a sound stops the one still playing;
//   - one speech channel per speech engine, fed with PCM chunks as they are synthesised.
// Without a usable device the mixer is silent: samples are dropped as they arrive and nothing
// ever waits, so a synchronous sound or utterance returns at once. A device that disappears in
// the middle of a run (unplugged, sound server gone) makes the mixer silent in the same way
// until the device can be opened again.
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
#include <unordered_map>
#include <vector>

#include "platform/sound_output.h"

namespace tavrin {

inline constexpr int kMixerSampleRate = 22050;
inline constexpr int kMixerBufferFrames = 256;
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
  uint64_t push(std::span<const int16_t> samples);
  uint64_t pushedPosition() const;
  uint64_t consumedPosition() const;
  // Returns once the device has consumed everything up to `position`; at once when the mixer is
  // silent or the programme is ending, and after a second or two if the device stops asking for
  // samples, so a stuck device cannot hang the program. Serves the desktop while it waits
  // (serveWhileWaiting).
  void waitConsumed(uint64_t position);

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

  explicit AudioMixer(Output output = Output::kDevice);
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // True when there is no device at all: nothing is played and nothing waits.
  bool silent() const { return silent_; }
  // True while the device is lost: as silent, until reopenLostDevice() succeeds.
  bool deviceLost() const;
  // The SDL device id in use (0 without one), as SDL reports it when the device is removed.
  uint32_t deviceId() const { return device_; }

  // The device has gone: from now on nothing is played and nothing waits, whatever was queued
  // is dropped (so nothing plays late) and every speech channel counts as consumed. Only for an
  // SDL device; call on the thread that owns the mixer.
  void markDeviceLost();
  // Tries to open a device again after a loss; true when sound goes on. Cheap when not lost.
  bool reopenLostDevice();
  // SDL's report of an output device added or removed (`which` as in the SDL event): a removal
  // of our device marks it lost, an addition tries to reopen it.
  void onDeviceChange(bool added, uint32_t which);
  // The SDL driver in use ("alsa", "pulseaudio", "dummy", ...); "manual" or "" without one.
  const std::string& driverName() const { return driverName_; }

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
  };

  void openDevice();
  // Nothing is played and nothing waits: no device, or the device is lost. Mutex held.
  bool mutedLocked() const { return silent_ || lost_; }
  static void deviceCallback(void* userdata, uint8_t* stream, int len);
  void mix(int16_t* out, size_t frames);
  Sound decodeCached(std::string_view name, std::span<const uint8_t> wave);
  // Waits on progress_ until done() holds, the mixer is silent, the device has stalled or the
  // programme is ending.
  template <typename Done>
  void waitUntil(std::unique_lock<std::mutex>& lock, Done done);
  void closeChannel(int id);

  bool silent_ = false;
  bool manual_ = false;
  bool lost_ = false;  // guarded by mutex_; written on the owner's thread
  uint32_t device_ = 0;
  std::string driverName_;

  mutable std::mutex mutex_;
  std::condition_variable progress_;
  std::chrono::steady_clock::time_point lastProgress_;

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
