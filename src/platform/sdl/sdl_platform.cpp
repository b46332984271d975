#include "platform/sdl/sdl_platform.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/key_codes.h"
#include "platform/programme.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/trace.h"
#include "platform/silent.h"

namespace tavrin {
namespace {

SilentSoundOutput gSilentSound;

// How often a lost audio device is looked for: rare enough to cost nothing, soon enough that
// sound comes back while the learner is still at the same exercise.
constexpr int64_t kAudioRetryMs = 3000;

class ApproximateMeasurer : public TextMeasurer {
 public:
  double textWidthTwips(std::string_view text, const Font& font) override {
    return double(text.size()) * font.size * 10.0;
  }
};

// Maps a block's pages in one system call rather than one fault per page as it is first drawn.
// Kernels before 5.14 do not know the request; the pages are then mapped as they are drawn.
void prefault(const SDL_Surface& surface) {
#ifdef MADV_POPULATE_WRITE
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t start = uintptr_t(surface.pixels) & ~(page - 1);
  const uintptr_t end = uintptr_t(surface.pixels) + size_t(surface.pitch) * size_t(surface.h);
  madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)surface;
#endif
}

}  // namespace

void SdlPlatform::prepareProcess() {
  // The desktop groups and names the window by its class ("tavrin", as the desktop entry says).
  setenv("SDL_VIDEO_X11_WMCLASS", "tavrin", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "tavrin", 0);
  // SDL opens an X input method, which parses the locale's table of thousands of compose
  // sequences (about 20 ms at start-up). The tutor reads keys, never composed text.
  setenv("XCOMPOSEFILE", "/dev/null", 1);
}

SdlPlatform::~SdlPlatform() {
  release();
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (display_) XCloseDisplay(display_);
}

bool SdlPlatform::open(std::string* error) {
  // The software renderer needs no GL context; the desktop must not act on Alt+Tab while the
  // keyboard is grabbed in a keyboard section.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
  SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_PING, "0");
  // Finding and opening the fonts (fontconfig reads its whole configuration) does not need the
  // display: it runs while the window is being made.
  std::unique_ptr<FontLibrary> fonts;
  std::unique_ptr<TextMeasurer> measurer;
  std::thread fontLoader([&fonts, &measurer] {
    fonts = std::make_unique<FontLibrary>();
    measurer = FontLibrary::createMeasurer();
  });
  const bool opened = openWindow(error);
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
  prepareFramebuffer();
  return true;
}

void SdlPlatform::prepareFramebuffer() {
  // The window's framebuffer is a fresh block of shared memory whose pages are mapped one fault
  // at a time on first use (several milliseconds for a full screen, far more under a
  // hypervisor). Mapping and clearing it now, while the speech engine is still starting, keeps
  // that off the first frame.
  if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) prefault(*surface);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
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
  // Another screen in front: its revision says nothing about what is on the display.
  if (painter_ && form_ != &form) painter_->forgetFrame();
  form_ = &form;
  if (tracing() && painter_ && !firstFrameTraced_) traceEvent("frame_start");
  if (painter_ && painter_->presentIfChanged(form)) {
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

bool SdlPlatform::isKeyDown(int16_t keyCode) const {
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
  if (Display* d = xDisplay()) {
    XkbLockModifiers(d, XkbUseCoreKbd, LockMask, 0);
    XFlush(d);
  }
  SDL_SetModState(SDL_Keymod(SDL_GetModState() & ~KMOD_CAPS));
}

bool SdlPlatform::grab() {
  if (!window_) return false;
  SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
  grabbed_ = SDL_GetWindowKeyboardGrab(window_) == SDL_TRUE;
  return grabbed_;
}

void SdlPlatform::release() {
  if (window_ && grabbed_) SDL_SetWindowKeyboardGrab(window_, SDL_FALSE);
  grabbed_ = false;
}

void SdlPlatform::postKeyDown(int16_t keyCode, int16_t modifiers) {
  posted_.emplace_back(keyCode, modifiers);
}

std::string SdlPlatform::layoutName() const {
  if (unitedStates_) return *unitedStates_ ? "us" : "gb";
  std::string layout;
  if (Display* d = xDisplay()) {
    // _XKB_RULES_NAMES holds rules, model, layout list, variants, options, NUL separated.
    Atom names = XInternAtom(d, "_XKB_RULES_NAMES", True);
    Atom type;
    int format;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (names != None &&
        XGetWindowProperty(d, DefaultRootWindow(d), names, 0, 1024, False, XA_STRING, &type,
                           &format, &items, &after, &data) == Success &&
        data) {
      std::vector<std::string> fields;
      std::string field;
      for (unsigned long i = 0; i < items; ++i) {
        if (data[i] == 0)
          fields.push_back(field), field.clear();
        else
          field += char(data[i]);
      }
      fields.push_back(field);
      XFree(data);
      if (fields.size() > 2) {
        XkbStateRec state;
        unsigned group = 0;
        if (XkbGetState(d, XkbUseCoreKbd, &state) == Success) group = state.group;
        std::string list = fields[2];
        size_t start = 0;
        for (unsigned g = 0; g < group && start != std::string::npos; ++g) {
          start = list.find(',', start);
          if (start != std::string::npos) ++start;
        }
        if (start != std::string::npos) layout = list.substr(start, list.find(',', start) - start);
      }
    }
  }
  if (layout.empty()) {
    // No X display: the locale tells.
    const char* lang = std::getenv("LANG");
    if (lang && std::strstr(lang, "_US")) layout = "us";
  }
  unitedStates_ = layout.rfind("us", 0) == 0;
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
  if (handleAudioDeviceEvent(e)) return;
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool us = layoutName() == "us";
      int16_t code = virtualKeyFromScancode(e.key.keysym.scancode, us);
      if (code == 0) break;
      int16_t mods = modifierBits(e.key.keysym.mod);
      traceEvent(e.type == SDL_KEYDOWN ? "key" : "keyup");
      if (e.type == SDL_KEYDOWN)
        window.keyDown(code, mods);
      else
        window.keyUp(code, mods);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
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

void SdlPlatform::run(Programme& window) {
  // Shown only now, with the tutor loaded: the first frame is drawn straight away, and the
  // welcome, timed from the tutor's start, comes half a second after the window shows.
  SDL_ShowWindow(window_);
  while (!quit_ && !window.ending()) {
    while (!posted_.empty() && !quit_ && !window.ending()) {
      auto [code, mods] = posted_.front();
      posted_.pop_front();
      if (tracing()) traceEvent(("captured_" + std::to_string(code)).c_str());
      window.keyDown(code, mods);
    }
    if (quit_ || window.ending()) break;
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
    SDL_Event e;
    bool got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
    if (got) {
      handleEvent(e, window);
      // Input already queued is handled before the timers, as a desktop toolkit does.
      while (!quit_ && !window.ending() && SDL_PollEvent(&e)) handleEvent(e, window);
      if (quit_ || window.ending()) break;
      if (!posted_.empty()) continue;
    }
    const int64_t now = int64_t(SDL_GetTicks64());
    for (int i = 0; i < int(TimerId::kCount) && !quit_ && !window.ending(); ++i) {
      auto id = schedule_.takeDue(now);
      if (!id) break;
      window.timer(*id);
    }
    retryAudioDevice(now);
  }
  release();
}

}  // namespace tavrin
