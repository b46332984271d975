#include "platform/sdl/sdl_platform.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/key_codes.h"
#include "platform/programme.h"
#include "platform/sdl/end_request.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/session_environment.h"
#include "platform/sdl/trace.h"
#include "platform/sdl/wayland_seat.h"
#include "platform/silent.h"
#include "platform/slow_step.h"
#include "platform/waiting.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tavrin {
namespace {

SilentSoundOutput gSilentSound;

// How long opening the display may take before the tutor gives up on it: far beyond any display
// that answers at all, even a remote one on a loaded machine.
constexpr std::chrono::seconds kDisplayAnswerLimit{10};

// What the event thread waits on while it talks to the display server.
constexpr const char* kDisplay = "the display";

// Guards opening the display: a display server that takes the connection but never answers (a
// frozen one) would hold the tutor for ever.
StepLimit displayOpeningLimit() {
  return StepLimit(
      std::chrono::duration_cast<std::chrono::milliseconds>(kDisplayAnswerLimit),
      "tavrin: cannot open a display: " +
          silentDisplayReason(SessionEnvironment::current(), int(kDisplayAnswerLimit.count())));
}

// A desktop that answers within this is not asking the learner.
constexpr uint64_t kPendingToldAfterMs = 300;

// How often a lost audio device is looked for: rare enough to cost nothing, soon enough that
// sound comes back while the learner is still at the same exercise.
constexpr int64_t kAudioRetryMs = 3000;

class ApproximateMeasurer : public TextMeasurer {
 public:
  double textWidthTwips(std::string_view text, const Font& font) override {
    return double(text.size()) * font.size * 10.0;
  }
};

// Maps the pages of rows [top, bottom) of a surface in one system call rather than one fault
// per page, then clears them to black. Under a hypervisor the first write to each page still
// costs (its host page is only then given), so the clearing is what takes the time: 10 to 20
// ms for a full screen here. Kernels before 5.14 do not know the request; the clearing then
// maps the pages as well.
int upperRows(const SDL_Surface& surface) {
  return surface.h * 2 / 3;
}

void prefaultAndClear(SDL_Surface* surface, int top, int bottom) {
  auto* first = static_cast<uint8_t*>(surface->pixels) + size_t(surface->pitch) * size_t(top);
#ifdef MADV_POPULATE_WRITE
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t start = uintptr_t(first) & ~(page - 1);
  const uintptr_t end = uintptr_t(first) + size_t(surface->pitch) * size_t(bottom - top);
  madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#endif
  SDL_Rect rows{0, top, surface->w, bottom - top};
  SDL_FillRect(surface, &rows, SDL_MapRGB(surface->format, 0, 0, 0));
}

}  // namespace

void SdlPlatform::prepareProcess() {
  // The desktop groups and names the window by its class and app_id ("tavrin", as the desktop
  // entry is named), and GNOME remembers the learner's answer about shortcuts by it.
  setenv("SDL_VIDEO_X11_WMCLASS", "tavrin", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "tavrin", 0);
  const SessionEnvironment session = SessionEnvironment::current();
  // SDL opens an X input method, which parses the locale's table of thousands of compose
  // sequences (about 20 ms at start-up). The tutor reads keys, never composed text. (On Wayland
  // xkbcommon reads the same variable and complains of /dev/null, so there it is left alone.)
  if (!waylandExpected(session)) setenv("XCOMPOSEFILE", "/dev/null", 1);
  // SDL connects to the session bus as it starts (screen-saver inhibition, input methods).
  // Where no bus runs, libdbus would start one of its own, which outlives the tutor. An address
  // that names no bus makes SDL go without.
  if (!sessionBusFound(session)) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  // Where libpulse would only litter the learner's home looking for a server that is not there,
  // SDL does not ask it.
  std::vector<std::string> audioDrivers;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
    audioDrivers.emplace_back(SDL_GetAudioDriver(i));
  const std::string drivers = audioDriversToTry(session, audioDrivers);
  if (!drivers.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
  // Ending on a signal is the tutor's own business (end_request.h).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#ifdef __GLIBC__
  // Large print makes textures and glyphs of kilobytes to megabytes, made and dropped as the
  // lesson moves on. glibc would raise its threshold for giving such a block a mapping of its
  // own to the size of each one freed, and from then on keep them in its heap, where they
  // fragment it and are not given back: in a long lesson the tutor kept growing. A fixed
  // threshold of a page gives every texture but the smallest back as it is freed; at 32 kB the
  // heap still grew by a megabyte or two an hour as the texts kept drawn came in smaller
  // textures (measured by the soak benchmark).
  mallopt(M_MMAP_THRESHOLD, 4 * 1024);
#endif
}

SdlPlatform::~SdlPlatform() {
  {
    const SlowStep step(kDisplay);
    framebufferReady();
    release();
    desktopKeyboard_.reset();
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (display_) XCloseDisplay(display_);
  }
  if (window_) traceEvent("ended");
  endCompleted();
}

bool SdlPlatform::findDisplay(std::string* error) {
  const SessionEnvironment session = SessionEnvironment::current();
  if (!session.videoDriver.empty()) return true;
  const SlowStep step(kDisplay);
  const StepLimit limit = displayOpeningLimit();
  if (waylandReachable(session)) {
    if (wl_display* compositor = wl_display_connect(nullptr)) {
      // SDL would crash opening its window on a seat without a keyboard.
      const bool keyboard = waylandSeatHasKeyboard(compositor, kKeyboardWait);
      wl_display_disconnect(compositor);
      if (keyboard) return true;
      *error = "no keyboard: the Wayland desktop's seat has had none for " +
               std::to_string(kKeyboardWait.count() / 1000) + " s (plug one in and start again)";
      return false;
    }
  }
  // Kept open: it answers whether a window manager runs, as the window is made.
  if (xDisplay()) return true;
  *error = "cannot open a display: " + noDisplayReason(session);
  return false;
}

bool SdlPlatform::open(std::string* error) {
  const std::string drivers = videoDriversToTry(SessionEnvironment::current());
  if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // SDL itself must not act on Alt+Tab while the keyboard is held in a keyboard section.
  SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A full-screen window needs no decorations. Through libdecor (without its plugin, which
  // Debian only recommends) SDL 2.26 gave mutter an empty window geometry at the first
  // configure ("Invalid window geometry for xdg_surface", which mutter means to make fatal);
  // plain xdg_shell gives the window's size.
  SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
  // Finding and opening the fonts (fontconfig reads its whole configuration) does not need the
  // display: it runs while the window is being made.
  std::unique_ptr<FontLibrary> fonts;
  std::unique_ptr<TextMeasurer> measurer;
  std::thread fontLoader([&fonts, &measurer] {
    fonts = std::make_unique<FontLibrary>();
    measurer = FontLibrary::createMeasurer();
  });
  bool opened = false;
  {
    const SlowStep step(kDisplay);
    const StepLimit limit = displayOpeningLimit();
    opened = openWindow(error);
  }
  fontLoader.join();
  if (!opened) return false;
  fonts_ = std::move(fonts);
  if (!fonts_->ok()) std::fprintf(stderr, "tavrin: no font found; text will not be drawn\n");
  painter_ = std::make_unique<FormRenderer>(renderer_, *fonts_);
  measurer_ = std::move(measurer);
  if (!measurer_) measurer_ = std::make_unique<ApproximateMeasurer>();
  return true;
}

bool SdlPlatform::openWindow(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  traceEvent("video_ready");
  // The software renderer draws into the window's framebuffer. X11 gives it one in shared
  // memory (the fastest start). SDL's Wayland backend has none: there SDL keeps it in a texture
  // of an accelerated renderer, or the window would get no surface at all.
  const std::string driver = SDL_GetCurrentVideoDriver();
  const bool softwareFramebuffer = driver == "x11" || driver == "offscreen" || driver == "dummy";
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, softwareFramebuffer ? "0" : "1");
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    *error = SDL_GetError();
    return false;
  }
  width_ = mode.w;
  height_ = mode.h;
  // With a window manager the window asks to be full screen, above the desktop's panels. With
  // none (a bare X server) nothing would answer that request and SDL would wait for the answer
  // for about a tenth of a second; a borderless window the size of the screen is the same there.
  // Hidden until the tutor is loaded and its first frame can follow at once (see run()).
  Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
  if (hasWindowManager()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Tavrin", 0, 0, width_, height_, flags);
  if (!window_) {
    *error = SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    *error = SDL_GetError();
    return false;
  }
  // Keys are read as keys, never as composed text.
  SDL_StopTextInput();
  desktopKeyboard_ = DesktopKeyboard::forWindow(window_);
  prepareFramebuffer();
  return true;
}

void SdlPlatform::prepareFramebuffer() {
  // The window's framebuffer is a fresh block of shared memory whose pages cost on first use
  // (several milliseconds for a full screen, some twenty under a hypervisor). A thread of its
  // own maps and clears the upper two thirds while the tutor loads (about a third as long), and
  // the event thread the rest once the tutor is loaded, so both end together; that keeps it off
  // both the first frame and the showing of the window. Nothing else touches the surface until
  // framebufferReady().
  framebuffer_ = SDL_GetWindowSurface(window_);
  if (!framebuffer_) return;
  framebufferPrefault_ = std::thread(prefaultAndClear, framebuffer_, 0, upperRows(*framebuffer_));
}

void SdlPlatform::framebufferReady() {
  if (!framebufferPrefault_.joinable()) return;
  prefaultAndClear(framebuffer_, upperRows(*framebuffer_), framebuffer_->h);
  framebufferPrefault_.join();
  traceEvent("framebuffer_ready");
}

std::unique_ptr<SpeechEngine> SdlPlatform::createSpeechEngine(std::string_view screen) {
  if (engineFactory_) {
    if (auto e = engineFactory_(screen)) return e;
  }
  return std::make_unique<SilentSpeechEngine>();
}

SoundOutput& SdlPlatform::sound() {
  return sound_ ? *sound_ : gSilentSound;
}

void SdlPlatform::paint(Form& form) {
  const SlowStep step(kDisplay);
  framebufferReady();  // its clearing comes before anything drawn
  // Another screen in front: its revision says nothing about what is on the display.
  if (painter_ && form_ != &form) painter_->forgetFrame();
  form_ = &form;
  if (tracing() && painter_ && !firstFrameTraced_) traceEvent("frame_start");
  if (painter_ && painter_->presentIfChanged(form)) {
    // The window is up and the welcome follows: the audio device opens now, beside the window
    // rather than before it, so no driver's probing holds up the first frame.
    if (!firstFrameTraced_) sound().expectSound();
    firstFrameTraced_ = true;
    traceEvent("frame");
    if (framePresented_) framePresented_();
  }
}

uint64_t SdlPlatform::clockSeed() {
  return uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
}

bool SdlPlatform::hasWindowManager() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return true;
  Display* d = xDisplay();
  if (!d) return true;
  // A window manager that follows the desktop conventions names itself on the root window.
  Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type;
  int format;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                  &format, &items, &after, &data) == Success &&
               items > 0;
  if (data) XFree(data);
  return found;
}

Display* SdlPlatform::xDisplay() const {
  if (!displayTried_) {
    displayTried_ = true;
    display_ = XOpenDisplay(nullptr);
  }
  return display_;
}

bool SdlPlatform::isKeyDown(int keyCode) const {
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  SDL_Scancode codes[2];
  int n = scancodesOfVirtualKey(keyCode, layoutName() == "us", codes);
  for (int i = 0; i < n; ++i)
    if (state[codes[i]]) return true;
  return false;
}

bool SdlPlatform::capsLockOn() const {
  return (SDL_GetModState() & KMOD_CAPS) != 0;
}

void SdlPlatform::switchCapsLockOff() {
  // Where the desktop keeps Caps Lock to itself, SDL's flag is left as the keyboard has it, so
  // the tutor stays in step with the real keyboard.
  if (desktopKeyboard_ && desktopKeyboard_->switchCapsLockOff())
    SDL_SetModState(SDL_Keymod(SDL_GetModState() & ~KMOD_CAPS));
}

bool SdlPlatform::grab() {
  if (!desktopKeyboard_) return false;
  return desktopKeyboard_->capture();
}

void SdlPlatform::release() {
  if (desktopKeyboard_) desktopKeyboard_->release();
  pendingSince_.reset();
  if (told_ == CaptureState::kOff) return;
  // Given back by the tutor itself: the trace says so, the programme knows.
  told_ = CaptureState::kOff;
  traceEvent("capture_off");
}

CaptureState SdlPlatform::captureState() const {
  return desktopKeyboard_ ? desktopKeyboard_->state() : CaptureState::kOff;
}

void SdlPlatform::noticeCapture(Programme& window) {
  const CaptureState now = captureState();
  if (now == told_) {
    pendingSince_.reset();
    return;
  }
  if (now == CaptureState::kPending) {
    const uint64_t ticks = SDL_GetTicks64();
    if (!pendingSince_) pendingSince_ = ticks;
    if (ticks - *pendingSince_ < kPendingToldAfterMs) return;
  }
  pendingSince_.reset();
  told_ = now;
  // "capture_on" is the capture as granted, never as only asked for.
  static constexpr const char* kTraceNames[] = {"capture_off", "capture_pending", "capture_on",
                                                "capture_refused", "capture_unavailable"};
  traceEvent(kTraceNames[static_cast<int>(now)]);
  window.captureChanged(now);
}

void SdlPlatform::postKeyDown(int keyCode, int modifiers) {
  posted_.emplace_back(keyCode, modifiers);
}

std::string SdlPlatform::layoutName() const {
  // The learner switched layout (a new keymap, or another group of it).
  if (desktopKeyboard_) {
    const int generation = desktopKeyboard_->keymapGeneration();
    if (generation != keymapGeneration_) unitedStates_.reset();
    keymapGeneration_ = generation;
  }
  if (!unitedStates_) {
    // The keymap itself tells, the same way on X11 and Wayland: the key beside Enter types "\"
    // on a United States keyboard and "#" on a United Kingdom one. (Through Xwayland the X
    // root window's layout names say "us" whatever the keyboard.)
    const SDL_Keycode besideEnter = desktopKeyboard_
                                        ? desktopKeyboard_->keyBesideEnter()
                                        : SDL_GetKeyFromScancode(SDL_SCANCODE_BACKSLASH);
    if (besideEnter != SDLK_UNKNOWN) {
      unitedStates_ = besideEnter == SDLK_BACKSLASH;
    } else {
      // No keymap: the locale tells.
      const char* lang = std::getenv("LANG");
      unitedStates_ = lang && std::strstr(lang, "_US");
    }
  }
  return *unitedStates_ ? "us" : "gb";
}

void SdlPlatform::clickAt(int x, int y, Programme& window) {
  const Form& f = window.activeForm();
  const auto& controls = f.controls();
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    const Control& c = *it;
    if (!c.visible()) continue;
    int cx = toPixels(c.left()), cy = toPixels(c.top());
    if (x < cx || y < cy || x >= cx + toPixels(c.width()) || y >= cy + toPixels(c.height()))
      continue;
    if (c.clickable()) {
      window.click(c.name(), c.index());
      return;
    }
    // A full-screen picture or panel covers what lies beneath it.
    if (c.kind() == ControlKind::kPicture) return;
  }
}

bool SdlPlatform::handleAudioDeviceEvent(const SDL_Event& e) {
  if (e.type != SDL_AUDIODEVICEADDED && e.type != SDL_AUDIODEVICEREMOVED) return false;
  if (e.adevice.iscapture != 0) return true;
  const bool added = e.type == SDL_AUDIODEVICEADDED;
  if (audioDeviceHook_) audioDeviceHook_(added, e.adevice.which);
  if (!added && audioRetry_) audioRetryAt_ = int64_t(SDL_GetTicks64()) + kAudioRetryMs;
  return true;
}

void SdlPlatform::retryAudioDevice(int64_t now) {
  if (!audioRetryAt_ || now < *audioRetryAt_) return;
  if (audioRetry_ && !audioRetry_()) {
    audioRetryAt_ = now + kAudioRetryMs;
  } else {
    audioRetryAt_.reset();
  }
}

void SdlPlatform::handleEvent(const SDL_Event& e, Programme& window) {
  waitTraced_ = false;
  if (handleAudioDeviceEvent(e)) return;
  switch (e.type) {
    case SDL_QUIT:
      // A signal also posts a quit event; only the desktop's close request gets a farewell.
      if (!endRequested() && !closeDeadline_) {
        closeDeadline_ = SDL_GetTicks64() + kCloseGraceMs;
        // The programme may ask first (Alt+F4 that the desktop took, while it is drilled).
        if (!window.closeRequested()) {
          closeDeadline_.reset();
          break;
        }
      }
      quit_ = true;
      break;
    case SDL_KEYMAPCHANGED:
      // X11: the server's keymap or its layout group changed.
      unitedStates_.reset();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F12)
        leaveKeyWaiting_ = false;
      // A key usually brings a click or a word: a sleeping audio device starts waking at once,
      // while the tutor decides what to say.
      if (e.type == SDL_KEYDOWN) sound().expectSound();
      const bool us = layoutName() == "us";
      int16_t code = virtualKeyFromScancode(e.key.keysym.scancode, us);
      if (code == 0) break;
      int16_t mods = modifierBits(e.key.keysym.mod);
      traceEvent(e.type == SDL_KEYDOWN ? "key" : "keyup");
      if (tracing() && e.type == SDL_KEYDOWN) traceEvent(("vk_" + std::to_string(code)).c_str());
      if (e.type == SDL_KEYDOWN)
        window.keyDown(code, mods);
      else
        window.keyUp(code, mods);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      sound().expectSound();
      if (e.button.button == SDL_BUTTON_LEFT) clickAt(e.button.x, e.button.y, window);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SHOWN) traceEvent("window_shown");
      // The display lost the window's contents, or SDL made a new framebuffer for it.
      if ((e.window.event == SDL_WINDOWEVENT_EXPOSED ||
           e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) &&
          painter_)
        painter_->forgetFrame();
      break;
    default:
      break;
  }
}

bool SdlPlatform::nextEvent(SDL_Event* e, int timeoutMs) {
  if (!keptBack_.empty()) {
    *e = keptBack_.front();
    keptBack_.pop_front();
    return true;
  }
  const SlowStep step(kDisplay);
  if (timeoutMs == 0) return SDL_PollEvent(e) == 1;
  return (timeoutMs < 0 ? SDL_WaitEvent(e) : SDL_WaitEventTimeout(e, timeoutMs)) == 1;
}

bool SdlPlatform::serveDuringWait() {
  if (!waitTraced_) {
    traceEvent("waiting");
    waitTraced_ = true;
  }
  // Pumping answers the desktop's pings (X11 _NET_WM_PING, Wayland xdg_wm_base) and follows
  // keyboard focus; the compositor's word on the keyboard capture is read too.
  {
    const SlowStep step(kDisplay);
    SDL_PumpEvents();
    if (desktopKeyboard_) desktopKeyboard_->pump();
  }
  bool exposed = false;
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    // A lost audio device ends the wait for its sound at once.
    if (handleAudioDeviceEvent(e)) continue;
    if (e.type == SDL_QUIT && !(programme_ && programme_->asksBeforeClosing())) quit_ = true;
    // F12 leaves (or, in the shortcuts section, is named): it never waits behind speech.
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F12 && !e.key.repeat)
      leaveKeyWaiting_ = true;
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                      e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      exposed = true;
    // Keys and everything else are handled after the wait, in their order.
    keptBack_.push_back(e);
  }
  if (exposed && painter_ && form_) {
    painter_->forgetFrame();
    paint(*form_);
  }
  if (endRequested()) quit_ = true;
  if (closeDeadline_ && SDL_GetTicks64() >= *closeDeadline_) quit_ = true;
  return !quit_ && !leaveKeyWaiting_;
}

void SdlPlatform::run(Programme& window) {
  programme_ = &window;
  setWaitServer([this] { return serveDuringWait(); });
  // Shown only now, with the tutor loaded: the first frame is drawn straight away, and the
  // welcome, timed from the tutor's start, comes half a second after the window shows.
  framebufferReady();
  SDL_ShowWindow(window_);
  const auto ending = [&] {
    if (endRequested()) quit_ = true;
    return quit_ || window.ending();
  };
  while (!ending()) {
    while (!posted_.empty() && !ending()) {
      auto [code, mods] = posted_.front();
      posted_.pop_front();
      if (tracing()) traceEvent(("captured_" + std::to_string(code)).c_str());
      waitTraced_ = false;
      window.keyDown(code, mods);
    }
    if (ending()) break;
    noticeCapture(window);
    if (ending()) break;
    paint(window.activeForm());
    int timeout = -1;
    if (auto due = schedule_.nextDue()) {
      int64_t wait = *due - int64_t(SDL_GetTicks64());
      timeout = int(std::max<int64_t>(0, wait));
    }
    if (audioRetryAt_) {
      const int wait = int(std::max<int64_t>(0, *audioRetryAt_ - int64_t(SDL_GetTicks64())));
      timeout = timeout < 0 ? wait : std::min(timeout, wait);
    }
    if (desktopKeyboard_) {
      const SlowStep step(kDisplay);
      desktopKeyboard_->pump();
    }
    SDL_Event e;
    if (nextEvent(&e, timeout)) {
      handleEvent(e, window);
      // Input already queued is handled before the timers, as a desktop toolkit does.
      while (!ending() && nextEvent(&e, 0)) handleEvent(e, window);
      if (ending()) break;
      if (!posted_.empty()) continue;
    }
    const int64_t now = int64_t(SDL_GetTicks64());
    for (int i = 0; i < int(TimerId::kCount) && !ending(); ++i) {
      auto id = schedule_.takeDue(now);
      if (!id) break;
      waitTraced_ = false;
      window.timer(*id);
    }
    retryAudioDevice(now);
  }
  {
    const SlowStep step(kDisplay);
    release();
  }
  setWaitServer({});
  programme_ = nullptr;
}

}  // namespace tavrin
