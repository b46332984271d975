#include "platform/sdl/desktop_keyboard.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"

namespace tavrin {
namespace {

// The first refusal is told; the same one at every later section is not.
class Refusals {
 public:
  void tell(const char* why) {
    if (told_) return;
    told_ = true;
    std::fprintf(stderr, "tavrin: the desktop keeps its own shortcuts (Alt+Tab, Super): %s\n", why);
  }

 private:
  bool told_ = false;
};

// Xwayland names its screens XWAYLAND0, XWAYLAND1, ...; from version 23.1 it also has an
// extension of that name.
bool isXwayland(Display* display, int displayIndex) {
  int opcode = 0, event = 0, error = 0;
  if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error)) return true;
  const char* name = SDL_GetDisplayName(displayIndex < 0 ? 0 : displayIndex);
  return name && std::strncmp(name, "XWAYLAND", 8) == 0;
}

// Offscreen, dummy and any other driver: SDL's own grab, as SDL reports it.
class SdlKeyboard final : public DesktopKeyboard {
 public:
  explicit SdlKeyboard(SDL_Window* window) : window_(window) {}
  bool capture() override {
    asked_ = true;
    SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
    return SDL_GetWindowKeyboardGrab(window_) == SDL_TRUE;
  }
  void release() override {
    asked_ = false;
    SDL_SetWindowKeyboardGrab(window_, SDL_FALSE);
  }
  CaptureState state() override {
    if (!asked_) return CaptureState::kOff;
    return SDL_GetWindowKeyboardGrab(window_) == SDL_TRUE ? CaptureState::kGranted
                                                          : CaptureState::kUnavailable;
  }
  bool switchCapsLockOff() override { return false; }

 private:
  SDL_Window* window_;
  bool asked_ = false;
};

class X11Keyboard final : public DesktopKeyboard {
 public:
  X11Keyboard(SDL_Window* window, Display* display, ::Window xwindow)
      : window_(window), display_(display), xwindow_(xwindow) {
    xwayland_ = isXwayland(display_, SDL_GetWindowDisplayIndex(window));
  }

  bool capture() override {
    asked_ = true;
    if (xwayland_) {
      refusals_.tell("an X11 window cannot take them from a Wayland desktop");
      return false;
    }
    SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
    // SDL does not look at the server's answer. Grabbing again on SDL's own connection is a
    // re-grab when SDL holds the keyboard, and tells when another program does.
    const int answer =
        XGrabKeyboard(display_, xwindow_, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    held_ = answer == GrabSuccess;
    if (!held_) {
      SDL_SetWindowKeyboardGrab(window_, SDL_FALSE);
      refusals_.tell(answer == AlreadyGrabbed ? "another program holds the keyboard"
                                              : "the X server refused the keyboard");
    }
    return held_;
  }

  void release() override {
    if (held_) SDL_SetWindowKeyboardGrab(window_, SDL_FALSE);
    held_ = false;
    asked_ = false;
  }

  // The X server answers at once: held, or not to be had.
  CaptureState state() override {
    if (!asked_) return CaptureState::kOff;
    return held_ ? CaptureState::kGranted : CaptureState::kUnavailable;
  }

  bool switchCapsLockOff() override {
    // Through Xwayland the lock would change only Xwayland's copy of the keyboard, putting it
    // out of step with the compositor's.
    if (xwayland_) return false;
    XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, 0);
    XFlush(display_);
    return true;
  }

 private:
  SDL_Window* window_;
  Display* display_;
  ::Window xwindow_;
  bool xwayland_ = false;
  bool asked_ = false;
  bool held_ = false;
  Refusals refusals_;
};

class WaylandKeyboard final : public DesktopKeyboard {
 public:
  WaylandKeyboard(wl_display* display, wl_surface* surface) : display_(display), surface_(surface) {
    // A queue of our own: SDL dispatches only its default queue, and our objects' events must
    // not reach SDL's code.
    queue_ = wl_display_create_queue(display_);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
    registry_ = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The globals, then the seat's capabilities, then the keyboard's keymap.
    for (int i = 0; i < 3; ++i) wl_display_roundtrip_queue(display_, queue_);
  }

  ~WaylandKeyboard() override {
    release();
    if (manager_) zwp_keyboard_shortcuts_inhibit_manager_v1_destroy(manager_);
    dropKeyboard();
    if (seat_) wl_seat_destroy(seat_);
    wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_event_queue_destroy(queue_);
  }

  bool capture() override {
    if (!manager_ || !seat_) {
      refusals_.tell("this Wayland desktop does not let a program take them");
      unavailable_ = true;
      return false;
    }
    if (!inhibitor_) {
      active_ = everActive_ = refused_ = dialogSeen_ = false;
      lastChange_ = SDL_GetTicks64();
      inhibitor_ =
          zwp_keyboard_shortcuts_inhibit_manager_v1_inhibit_shortcuts(manager_, surface_, seat_);
      zwp_keyboard_shortcuts_inhibitor_v1_add_listener(inhibitor_, &kInhibitorListener, this);
      // The compositor answers "active" once it agrees (at once on sway and KWin; GNOME asks the
      // learner first). Nothing waits for that here.
      wl_display_flush(display_);
    }
    return true;
  }

  void release() override {
    unavailable_ = false;
    if (!inhibitor_) return;
    zwp_keyboard_shortcuts_inhibitor_v1_destroy(inhibitor_);
    inhibitor_ = nullptr;
    active_ = false;
    wl_display_flush(display_);
  }

  // The protocol says when the compositor grants the capture ("active") and takes it back
  // ("inactive"), never that it refused. A refusal is read from the keyboard's focus: GNOME's
  // dialog takes it while it asks, and gives it back when answered; without "active" soon after
  // that, the answer was no. A compositor that keeps the focus on the window and stays silent
  // (a refusal GNOME remembered) has refused too.
  CaptureState state() override {
    pump();
    if (unavailable_) return CaptureState::kUnavailable;
    if (!inhibitor_) return CaptureState::kOff;
    if (active_) return CaptureState::kGranted;
    if (!refused_ && focused_) {
      const uint64_t quiet = SDL_GetTicks64() - lastChange_;
      if (quiet >= (dialogSeen_ ? kAnsweredWithinMs : kSilentRefusalMs)) refused_ = true;
    }
    if (refused_) return CaptureState::kRefused;
    // Granted before and taken back while another window (or GNOME's own) has the keyboard: the
    // compositor grants it again when the window has the keyboard back.
    if (everActive_) return CaptureState::kGranted;
    return CaptureState::kPending;
  }

  bool switchCapsLockOff() override { return false; }

  SDL_Keycode keyBesideEnter() override {
    pump();
    return besideEnter_;
  }

  int keymapGeneration() override {
    pump();
    return keymapGeneration_;
  }

  // SDL reads the connection; our events wait in our queue until dispatched here.
  void pump() override { wl_display_dispatch_queue_pending(display_, queue_); }

 private:
  // After GNOME's dialog gives the keyboard back, "active" follows within this if allowed.
  static constexpr uint64_t kAnsweredWithinMs = 1000;
  // With the keyboard kept on the window, an answer this late is no answer.
  static constexpr uint64_t kSilentRefusalMs = 3000;

  void dropKeyboard() {
    if (keyboard_) wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
    xkb_keymap_unref(keymap_);
    keymap_ = nullptr;
    focused_ = false;
  }

  void changed() { lastChange_ = SDL_GetTicks64(); }

  static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t) {
    auto* self = static_cast<WaylandKeyboard*>(data);
    if (std::strcmp(interface, zwp_keyboard_shortcuts_inhibit_manager_v1_interface.name) == 0 &&
        !self->manager_) {
      self->manager_ = static_cast<zwp_keyboard_shortcuts_inhibit_manager_v1*>(wl_registry_bind(
          registry, name, &zwp_keyboard_shortcuts_inhibit_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_) {
      // The same seat SDL uses (a desktop has one).
      self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
      wl_seat_add_listener(self->seat_, &kSeatListener, self);
    }
  }
  static void onGlobalRemove(void*, wl_registry*, uint32_t) {}
  // A keyboard unplugged and plugged in again (or the seat's only one replaced): ours follows.
  static void onCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    auto* self = static_cast<WaylandKeyboard*>(data);
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !self->keyboard_) {
      self->keyboard_ = wl_seat_get_keyboard(seat);
      wl_keyboard_add_listener(self->keyboard_, &kKeyboardListener, self);
    } else if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && self->keyboard_) {
      self->dropKeyboard();
    }
  }
  // Sent when the keyboard is made and whenever the learner's keymap changes.
  static void onKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    auto* self = static_cast<WaylandKeyboard*>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
      xkb_keymap_unref(self->keymap_);
      self->keymap_ = readKeymap(fd, size);
      self->updateBesideEnter();
    }
    close(fd);
  }
  static xkb_keymap* readKeymap(int fd, uint32_t size) {
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (text == MAP_FAILED) return nullptr;
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
    xkb_keymap* keymap =
        context ? xkb_keymap_new_from_buffer(context, static_cast<const char*>(text),
                                             strnlen(static_cast<const char*>(text), size),
                                             XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)
                : nullptr;
    xkb_context_unref(context);
    munmap(text, size);
    return keymap;
  }
  // The key beside Enter is evdev's KEY_BACKSLASH (43), XKB keycode 51, in the layout in use.
  void updateBesideEnter() {
    SDL_Keycode key = SDLK_UNKNOWN;
    const xkb_keysym_t* syms = nullptr;
    if (keymap_ && xkb_keymap_key_get_syms_by_level(keymap_, 51, group_, 0, &syms) > 0)
      key = SDL_Keycode(xkb_keysym_to_utf32(syms[0]));
    if (key != besideEnter_) ++keymapGeneration_;
    besideEnter_ = key;
  }
  static void onEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
    auto* self = static_cast<WaylandKeyboard*>(data);
    if (surface != self->surface_) return;
    self->focused_ = true;
    self->changed();
  }
  static void onLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
    auto* self = static_cast<WaylandKeyboard*>(data);
    if (surface != self->surface_) return;
    self->focused_ = false;
    // While the capture is asked for and not granted, this is GNOME's dialog asking.
    if (self->inhibitor_ && !self->active_) self->dialogSeen_ = true;
    self->changed();
  }
  static void onKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
  // A desktop that switches layouts within one keymap (GNOME's input sources) says so here.
  static void onModifiers(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t,
                          uint32_t group) {
    auto* self = static_cast<WaylandKeyboard*>(data);
    if (group == self->group_) return;
    self->group_ = group;
    self->updateBesideEnter();
  }
  static void onActive(void* data, zwp_keyboard_shortcuts_inhibitor_v1*) {
    auto* self = static_cast<WaylandKeyboard*>(data);
    self->active_ = self->everActive_ = true;
    self->refused_ = false;
    self->changed();
  }
  static void onInactive(void* data, zwp_keyboard_shortcuts_inhibitor_v1*) {
    auto* self = static_cast<WaylandKeyboard*>(data);
    self->active_ = false;
    self->changed();
  }
  static constexpr wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};
  // Version 1 of the seat: capabilities only; of the keyboard: no repeat information.
  static constexpr wl_seat_listener kSeatListener = {onCapabilities, nullptr};
  static constexpr wl_keyboard_listener kKeyboardListener = {onKeymap, onEnter,     onLeave,
                                                             onKey,    onModifiers, nullptr};
  static constexpr zwp_keyboard_shortcuts_inhibitor_v1_listener kInhibitorListener = {onActive,
                                                                                      onInactive};

  wl_display* display_;
  wl_surface* surface_;
  wl_event_queue* queue_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  uint32_t group_ = 0;
  SDL_Keycode besideEnter_ = SDLK_UNKNOWN;
  int keymapGeneration_ = 0;
  zwp_keyboard_shortcuts_inhibit_manager_v1* manager_ = nullptr;
  zwp_keyboard_shortcuts_inhibitor_v1* inhibitor_ = nullptr;
  bool unavailable_ = false;
  bool active_ = false;
  bool everActive_ = false;
  bool refused_ = false;
  bool dialogSeen_ = false;
  bool focused_ = false;
  uint64_t lastChange_ = 0;
  Refusals refusals_;
};

}  // namespace

std::unique_ptr<DesktopKeyboard> DesktopKeyboard::forWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info)) {
    if (info.subsystem == SDL_SYSWM_X11)
      return std::make_unique<X11Keyboard>(window, info.info.x11.display, info.info.x11.window);
    if (info.subsystem == SDL_SYSWM_WAYLAND)
      return std::make_unique<WaylandKeyboard>(info.info.wl.display, info.info.wl.surface);
  }
  return std::make_unique<SdlKeyboard>(window);
}

}  // namespace tavrin
