// A keyboard for tests under GNOME Shell, through mutter's remote desktop interface on the
// session bus (org.gnome.Mutter.RemoteDesktop: CreateSession, Start, NotifyKeyboardKeycode). The
// keys reach mutter as from a keyboard on the desk: its dialogs, its bindings and the focused
// window see them alike. The session lives as long as this process keeps its bus connection.
//
//   remote_desktop_keys
//
// Answers "ready" once the session has started, then reads one command a line on standard input
// and answers "ok" once mutter has had it (or "error ..."):
//   tap KEY[+KEY...]   presses the keys in order and lets go of them in reverse ("tap alt+f4")
// KEY is a name from the table below. Exits at the end of input.
#include <gio/gio.h>
#include <linux/input-event-codes.h>

#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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
    {"left", KEY_LEFT},
    {"right", KEY_RIGHT},
    {"f1", KEY_F1},
    {"f4", KEY_F4},
    {"f12", KEY_F12},
    {"a", KEY_A},
    {"backslash", KEY_BACKSLASH},
    {"102nd", KEY_102ND},
};

std::optional<uint32_t> keyCode(std::string_view name) {
  for (const NamedKey& k : kKeys)
    if (name == k.name) return k.code;
  return std::nullopt;
}

constexpr const char* kService = "org.gnome.Mutter.RemoteDesktop";

GVariant* call(GDBusConnection* bus, const char* path, const char* interface, const char* method,
               GVariant* args, std::string* error) {
  GError* e = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, kService, path, interface, method, args,
                                                nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &e);
  if (!reply) {
    *error = e ? e->message : "no reply";
    if (e) g_error_free(e);
  }
  return reply;
}

bool key(GDBusConnection* bus, const std::string& session, uint32_t code, bool down,
         std::string* error) {
  GVariant* reply =
      call(bus, session.c_str(), "org.gnome.Mutter.RemoteDesktop.Session", "NotifyKeyboardKeycode",
           g_variant_new("(ub)", code, down ? TRUE : FALSE), error);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

}  // namespace

int main() {
  GError* e = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &e);
  if (!bus) {
    std::cout << "error no session bus: " << (e ? e->message : "") << std::endl;
    return 1;
  }
  std::string error;
  // GNOME Shell takes a while to offer the interface after its Wayland socket is up.
  GVariant* created = nullptr;
  for (int tries = 0; !created && tries < 150; ++tries) {
    created =
        call(bus, "/org/gnome/Mutter/RemoteDesktop", kService, "CreateSession", nullptr, &error);
    if (!created) g_usleep(200 * 1000);
  }
  if (!created) {
    std::cout << "error CreateSession: " << error << std::endl;
    return 1;
  }
  const gchar* path = nullptr;
  g_variant_get(created, "(&o)", &path);
  const std::string session = path;
  g_variant_unref(created);
  GVariant* started = call(bus, session.c_str(), "org.gnome.Mutter.RemoteDesktop.Session", "Start",
                           nullptr, &error);
  if (!started) {
    std::cout << "error Start: " << error << std::endl;
    return 1;
  }
  g_variant_unref(started);
  std::cout << "ready" << std::endl;

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string verb, keys;
    words >> verb >> keys;
    std::vector<uint32_t> codes;
    bool known = verb == "tap";
    std::istringstream names(keys);
    for (std::string name; known && std::getline(names, name, '+');) {
      auto code = keyCode(name);
      if (code) codes.push_back(*code);
      known = known && code.has_value();
    }
    if (!known || codes.empty()) {
      std::cout << "error cannot read: " << line << std::endl;
      continue;
    }
    bool ok = true;
    for (uint32_t code : codes) ok = ok && key(bus, session, code, true, &error);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
      ok = ok && key(bus, session, *it, false, &error);
    std::cout << (ok ? "ok" : "error " + error) << std::endl;
  }
  g_object_unref(bus);
  return 0;
}
