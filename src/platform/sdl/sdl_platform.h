#pragma once
// The real platform: one full-screen SDL2 window drawn with the software renderer, natively on
// Wayland or on X11, the event loop with the window timers, the keyboard (key state, Caps Lock,
// the layout from the keymap, the capture of the desktop's shortcuts) and the hand-over to the
// tutor's main window. While the tutor waits for synchronous speech or sound, the platform keeps
// serving the desktop (see serveWhileWaiting): repaints, pings, close requests, audio devices;
// keys pressed meanwhile are handled afterwards, in order.
#include <SDL.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/sdl/desktop_keyboard.h"
#include "platform/sdl/font_library.h"
#include "platform/sdl/form_renderer.h"
#include "platform/timer_schedule.h"

typedef struct _XDisplay Display;

namespace tavrin {

class Programme;

class SdlPlatform : public Platform, public Keyboard {
 public:
  using EngineFactory = std::function<std::unique_ptr<SpeechEngine>(std::string_view screen)>;

  SdlPlatform() : schedule_([] { return int64_t(SDL_GetTicks64()); }) {
    // The idle timer counts half seconds towards prompts half a minute and more away: fired on
    // the run timer's tick (at most a tick late) it costs a run no wake-ups of its own.
    schedule_.setSlack(TimerId::kIdle, timerPeriodMs(TimerId::kRun));
  }
  ~SdlPlatform() override;

  // Sets the process environment SDL, X11 and libdbus read: call before any other thread starts.
  static void prepareProcess();
  // Whether a display answers at all, asked before anything slow starts (the audio device, the
  // speech worker) so that a tutor without one says so at once; on Wayland, whether its seat has
  // a keyboard (waiting a few seconds for one). On failure sets `error` ("cannot open a display:
  // ..." or "no keyboard: ..."). With SDL_VIDEODRIVER set, SDL alone decides, in open().
  bool findDisplay(std::string* error);
  // Opens the display and the window: native Wayland where the session offers it, X11 otherwise
  // (SDL_VIDEODRIVER, when set, decides instead). On failure returns false and sets `error`.
  bool open(std::string* error);
  void setEngineFactory(EngineFactory f) { engineFactory_ = std::move(f); }
  void setSound(SoundOutput* sound) { sound_ = sound; }

  // Shows the window and runs the event loop until the programme ends, the desktop closes the
  // window or an end signal comes (see end_request.h).
  void run(Programme& window);

  // Platform.
  std::unique_ptr<SpeechEngine> createSpeechEngine(std::string_view screen) override;
  SoundOutput& sound() override;
  Timers& timers() override { return schedule_; }
  Keyboard& keyboard() override { return *this; }
  SettingsStorage& settingsStorage() override { return storage_ ? *storage_ : memory_; }
  void setSettingsStorage(SettingsStorage* storage) { storage_ = storage; }
  TextMeasurer& textMeasurer() override { return *measurer_; }
  int screenWidthPixels() const override { return width_; }
  int screenHeightPixels() const override { return height_; }
  void paint(Form& form) override;
  uint64_t clockSeed() override;
  void quit() override { quit_ = true; }
  int64_t monotonicMs() const override { return int64_t(SDL_GetTicks64()); }

  // Keyboard.
  bool isKeyDown(int keyCode) const override;
  bool capsLockOn() const override;
  void switchCapsLockOff() override;
  bool grab() override;
  void release() override;
  CaptureState captureState() const override;
  void postKeyDown(int keyCode, int modifiers) override;
  std::string layoutName() const override;

  // Called after every frame presented.
  void setFramePresentedHook(std::function<void()> hook) { framePresented_ = std::move(hook); }

  // Audio output devices coming and going, as SDL reports them: `which` is SDL's device index
  // when added and the opened device's id when removed.
  void setAudioDeviceHook(std::function<void(bool added, uint32_t which)> hook) {
    audioDeviceHook_ = std::move(hook);
  }
  // After a removal, called every few seconds from the event loop until it returns true (the
  // device is back), for a device that returns without SDL announcing it.
  void setAudioRetryHook(std::function<bool()> retry) { audioRetry_ = std::move(retry); }
  // Passes an SDL audio device event (output devices only) to the hooks; false for any other.
  bool handleAudioDeviceEvent(const SDL_Event& e);

 private:
  bool openWindow(std::string* error);
  // Starts mapping and clearing the framebuffer; framebufferReady() waits for that.
  void prepareFramebuffer();
  void framebufferReady();
  // The next event: those kept back during a wait first, then SDL's, waiting up to `timeoutMs`
  // (0: not at all, -1: for ever).
  bool nextEvent(SDL_Event* e, int timeoutMs);
  // Serves the desktop during a wait of the event thread; false once the programme is ending.
  bool serveDuringWait();
  void handleEvent(const SDL_Event& e, Programme& window);
  // Tells the programme (and the trace) of a new answer from the desktop about the capture.
  void noticeCapture(Programme& window);
  void clickAt(int x, int y, Programme& window);
  void retryAudioDevice(int64_t now);
  Display* xDisplay() const;
  bool hasWindowManager() const;

  TimerSchedule schedule_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* framebuffer_ = nullptr;  // the window's, as first made
  std::thread framebufferPrefault_;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<FormRenderer> painter_;
  std::unique_ptr<TextMeasurer> measurer_;
  EngineFactory engineFactory_;
  SoundOutput* sound_ = nullptr;
  SettingsStorage* storage_ = nullptr;
  MemorySettingsStorage memory_;
  Form* form_ = nullptr;
  int width_ = 0, height_ = 0;
  bool quit_ = false;
  // After a close request the programme takes its leave; waits end at this tick count.
  std::optional<uint64_t> closeDeadline_;
  std::unique_ptr<DesktopKeyboard> desktopKeyboard_;
  // The capture state the programme and the trace were last told of, and since when the
  // desktop's answer has been pending (it is told only once it has lasted: sway answers within a
  // round trip, GNOME asks the learner).
  CaptureState told_ = CaptureState::kOff;
  std::optional<uint64_t> pendingSince_;
  // An F12 pressed while the event thread waits for speech: the waits end, so that it is
  // handled at once.
  bool leaveKeyWaiting_ = false;
  Programme* programme_ = nullptr;
  std::deque<std::pair<int, int>> posted_;
  // Events taken from SDL's queue while the event thread waited, in their order.
  std::deque<SDL_Event> keptBack_;
  bool waitTraced_ = false;
  mutable Display* display_ = nullptr;
  mutable bool displayTried_ = false;
  mutable std::optional<bool> unitedStates_;
  mutable int keymapGeneration_ = 0;
  std::function<void()> framePresented_;
  bool firstFrameTraced_ = false;
  std::function<void(bool, uint32_t)> audioDeviceHook_;
  std::function<bool()> audioRetry_;
  std::optional<int64_t> audioRetryAt_;  // SDL ticks of the next retry, while one is wanted
};

}  // namespace tavrin
