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
//
// A tap's presses and releases go out together, each without waiting for mutter's answer to the
// one before, as a keyboard sends them. Waiting between them held the key down for as long as a
// busy GNOME Shell took to answer: past its repeat delay (half a second) the window had the key
// again and again, as from a key held down.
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

// Replies still awaited for the events of a tap, and the first error among them.
struct Awaited {
  int replies = 0;
  std::string error;
};

void keyAnswered(GObject* bus, GAsyncResult* result, gpointer data) {
  auto* awaited = static_cast<Awaited*>(data);
  GError* e = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &e);
  if (reply) g_variant_unref(reply);
  if (!reply && awaited->error.empty()) awaited->error = e ? e->message : "no reply";
  if (e) g_error_free(e);
  --awaited->replies;
}

// Sends a key's press or release; the reply is counted in `awaited`.
void sendKey(GDBusConnection* bus, const std::string& session, uint32_t code, bool down,
             Awaited* awaited) {
  ++awaited->replies;
  g_dbus_connection_call(bus, kService, session.c_str(), "org.gnome.Mutter.RemoteDesktop.Session",
                         "NotifyKeyboardKeycode", g_variant_new("(ub)", code, down ? TRUE : FALSE),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, keyAnswered, awaited);
}

// Presses the keys in order and lets go of them in reverse, all sent at once; true once mutter
// has answered every one without an error.
bool tap(GDBusConnection* bus, const std::string& session, const std::vector<uint32_t>& codes,
         std::string* error) {
  Awaited awaited;
  for (uint32_t code : codes) sendKey(bus, session, code, true, &awaited);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it)
    sendKey(bus, session, *it, false, &awaited);
  while (awaited.replies > 0) g_main_context_iteration(nullptr, TRUE);
  *error = awaited.error;
  return error->empty();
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
    std::cout << (tap(bus, session, codes, &error) ? "ok" : "error " + error) << std::endl;
  }
  g_object_unref(bus);
  return 0;
}
