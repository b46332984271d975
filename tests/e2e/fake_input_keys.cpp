// A keyboard for tests under KWin, through its fake-input protocol (org_kde_kwin_fake_input,
// version 4 and later send keys). KWin 5.27 offers no virtual-keyboard protocol; the keys it has
// through this one pass its own shortcut handling as a keyboard's do.
//
//   fake_input_keys
//
// Answers "ready" once the compositor offers the protocol, then reads one command a line on
// standard input and answers "ok" once KWin has had it (or "error ..."):
//   tap KEY[+KEY...]   presses the keys in order and lets go of them in reverse ("tap alt+f4")
// KEY is a name from the table below. Exits at the end of input.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fake-input-client-protocol.h"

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
    {"tab", KEY_TAB},
    {"esc", KEY_ESC},
    {"return", KEY_ENTER},
    {"space", KEY_SPACE},
    {"up", KEY_UP},
    {"down", KEY_DOWN},
    {"f4", KEY_F4},
    {"f12", KEY_F12},
    {"d", KEY_D},
    {"backslash", KEY_BACKSLASH},
    {"102nd", KEY_102ND},
};

std::optional<uint32_t> keyCode(std::string_view name) {
  for (const NamedKey& k : kKeys)
    if (name == k.name) return k.code;
  return std::nullopt;
}

// Keys are sent from version 4 of the protocol on.
constexpr uint32_t kKeysSince = 4;

struct Globals {
  org_kde_kwin_fake_input* fakeInput = nullptr;
};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
  auto* g = static_cast<Globals*>(data);
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= kKeysSince)
    g->fakeInput = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kKeysSince));
}

void globalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {global, globalRemoved};

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::cout << "error no Wayland display" << std::endl;
    return 1;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  wl_display_roundtrip(display);
  if (!globals.fakeInput) {
    std::cout << "error the compositor offers no org_kde_kwin_fake_input (version 4)" << std::endl;
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(globals.fakeInput, "Tavrin's tests",
                                       "keys for an end-to-end test");
  if (wl_display_roundtrip(display) < 0) {
    std::cout << "error the compositor refused the fake-input protocol" << std::endl;
    return 1;
  }
  std::cout << "ready" << std::endl;

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string verb, keys;
    words >> verb >> keys;
    std::vector<uint32_t> codes;
    std::istringstream names(keys);
    std::string name;
    bool known = verb == "tap" && !keys.empty();
    while (known && std::getline(names, name, '+')) {
      auto code = keyCode(name);
      if (code)
        codes.push_back(*code);
      else
        known = false;
    }
    if (!known) {
      std::cout << "error cannot read: " << line << std::endl;
      continue;
    }
    for (uint32_t code : codes)
      org_kde_kwin_fake_input_keyboard_key(globals.fakeInput, code, WL_KEYBOARD_KEY_STATE_PRESSED);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
      org_kde_kwin_fake_input_keyboard_key(globals.fakeInput, *it, WL_KEYBOARD_KEY_STATE_RELEASED);
    if (wl_display_roundtrip(display) < 0) {
      std::cout << "error the compositor went away" << std::endl;
      return 1;
    }
    std::cout << "ok" << std::endl;
  }
  wl_display_disconnect(display);
  return 0;
}
