// A keyboard for tests under a Wayland compositor, through the virtual-keyboard protocol: it
// presses every key, modifiers included, as a real keyboard does (the key itself, then the
// modifier state that follows from it), so the compositor's own bindings see Alt, Super and the
// rest exactly as from a keyboard on the desk.
//
//   virtual_keyboard LAYOUT      (an XKB layout name: "gb", "us", ...)
//
// Reads one command a line on standard input and answers "ok" once the compositor has had it
// (or "error ..." for a line it does not understand):
//   tap KEY[+KEY...]   presses the keys in order and lets go of them in reverse ("tap alt+tab")
//   down KEY / up KEY  one key down or up
// KEY is a name from the table below. Exits at the end of input.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace {

struct NamedKey {
  const char* name;
  uint32_t code;  // evdev
};

constexpr NamedKey kKeys[] = {
    {"alt", KEY_LEFTALT},
    {"ctrl", KEY_LEFTCTRL},
    {"shift", KEY_LEFTSHIFT},
    {"super", KEY_LEFTMETA},
    {"rsuper", KEY_RIGHTMETA},
    {"menu", KEY_COMPOSE},
    {"tab", KEY_TAB},
    {"esc", KEY_ESC},
    {"return", KEY_ENTER},
    {"space", KEY_SPACE},
    {"up", KEY_UP},
    {"down", KEY_DOWN},
    {"left", KEY_LEFT},
    {"right", KEY_RIGHT},
    {"home", KEY_HOME},
    {"f1", KEY_F1},
    {"f4", KEY_F4},
    {"f10", KEY_F10},
    {"f12", KEY_F12},
    {"d", KEY_D},
    {"a", KEY_A},
    {"1", KEY_1},
    {"2", KEY_2},
    {"3", KEY_3},
    {"4", KEY_4},
    {"5", KEY_5},
    {"backslash", KEY_BACKSLASH},
    {"102nd", KEY_102ND},
    {"apostrophe", KEY_APOSTROPHE},
    {"grave", KEY_GRAVE},
};

std::optional<uint32_t> keyCode(std::string_view name) {
  for (const NamedKey& k : kKeys)
    if (name == k.name) return k.code;
  return std::nullopt;
}

struct Client {
  wl_display* display = nullptr;
  wl_seat* seat = nullptr;
  zwp_virtual_keyboard_manager_v1* manager = nullptr;
  zwp_virtual_keyboard_v1* keyboard = nullptr;
  xkb_state* state = nullptr;
  uint32_t time = 1;
  xkb_mod_mask_t sent[4] = {~0u, ~0u, ~0u, ~0u};
};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* c = static_cast<Client*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !c->seat)
    c->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
    c->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {onGlobal, onGlobalRemove};

bool uploadKeymap(Client& c, const char* layout) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names = {"evdev", "pc105", layout, "", ""};
  xkb_keymap* keymap =
      context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  if (!keymap) return false;
  char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  const size_t size = std::strlen(text) + 1;
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  const bool written = fd >= 0 && write(fd, text, size) == ssize_t(size);
  std::free(text);
  if (written)
    zwp_virtual_keyboard_v1_keymap(c.keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   uint32_t(size));
  if (fd >= 0) close(fd);
  c.state = xkb_state_new(keymap);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return written;
}

// The key, then the modifier state a real keyboard would report after it.
void press(Client& c, uint32_t code, bool down) {
  zwp_virtual_keyboard_v1_key(
      c.keyboard, c.time++, code,
      down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  xkb_state_update_key(c.state, code + 8, down ? XKB_KEY_DOWN : XKB_KEY_UP);
  const xkb_mod_mask_t now[4] = {xkb_state_serialize_mods(c.state, XKB_STATE_MODS_DEPRESSED),
                                 xkb_state_serialize_mods(c.state, XKB_STATE_MODS_LATCHED),
                                 xkb_state_serialize_mods(c.state, XKB_STATE_MODS_LOCKED),
                                 xkb_state_serialize_layout(c.state, XKB_STATE_LAYOUT_EFFECTIVE)};
  if (std::memcmp(now, c.sent, sizeof now) != 0) {
    zwp_virtual_keyboard_v1_modifiers(c.keyboard, now[0], now[1], now[2], now[3]);
    std::memcpy(c.sent, now, sizeof now);
  }
}

std::optional<std::vector<uint32_t>> parseKeys(const std::string& combo) {
  std::vector<uint32_t> codes;
  std::stringstream parts(combo);
  std::string name;
  while (std::getline(parts, name, '+')) {
    auto code = keyCode(name);
    if (!code) return std::nullopt;
    codes.push_back(*code);
  }
  if (codes.empty()) return std::nullopt;
  return codes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: virtual_keyboard LAYOUT\n");
    return 2;
  }
  Client c;
  c.display = wl_display_connect(nullptr);
  if (!c.display) {
    std::fprintf(stderr, "virtual_keyboard: no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(c.display);
  wl_registry_add_listener(registry, &kRegistry, &c);
  wl_display_roundtrip(c.display);
  if (!c.seat || !c.manager) {
    std::fprintf(stderr, "virtual_keyboard: the compositor offers no virtual keyboards\n");
    return 1;
  }
  c.keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(c.manager, c.seat);
  if (!uploadKeymap(c, argv[1])) {
    std::fprintf(stderr, "virtual_keyboard: no keymap for layout %s\n", argv[1]);
    return 1;
  }
  if (wl_display_roundtrip(c.display) < 0) return 1;
  std::cout << "ready" << std::endl;

  std::string line;
  while (std::getline(std::cin, line)) {
    std::stringstream words(line);
    std::string verb, keys;
    words >> verb >> keys;
    auto codes = parseKeys(keys);
    if (!codes || (verb != "tap" && verb != "down" && verb != "up")) {
      std::cout << "error " << line << std::endl;
      continue;
    }
    if (verb == "tap") {
      for (uint32_t code : *codes) press(c, code, true);
      for (auto it = codes->rbegin(); it != codes->rend(); ++it) press(c, *it, false);
    } else {
      for (uint32_t code : *codes) press(c, code, verb == "down");
    }
    if (wl_display_roundtrip(c.display) < 0) return 1;
    std::cout << "ok" << std::endl;
  }
  zwp_virtual_keyboard_v1_destroy(c.keyboard);
  wl_display_roundtrip(c.display);
  xkb_state_unref(c.state);
  wl_display_disconnect(c.display);
  return 0;
}
