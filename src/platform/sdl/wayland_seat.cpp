#include "platform/sdl/wayland_seat.h"

#include <poll.h>
#include <wayland-client.h>

#include <cstring>

namespace tavrin {
namespace {

struct SeatWatch {
  wl_seat* seat = nullptr;
  bool keyboard = false;
};

void onCapabilities(void* data, wl_seat*, uint32_t capabilities) {
  static_cast<SeatWatch*>(data)->keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
}

void onName(void*, wl_seat*, const char*) {}

constexpr wl_seat_listener kSeatListener = {onCapabilities, onName};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* watch = static_cast<SeatWatch*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) != 0 || watch->seat) return;
  watch->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  wl_seat_add_listener(watch->seat, &kSeatListener, watch);
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

}  // namespace

bool waylandSeatHasKeyboard(wl_display* display, std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  SeatWatch watch;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &watch);
  // The globals, then the seat's capabilities.
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);
  const auto deadline = Clock::now() + wait;
  while (!watch.keyboard && Clock::now() < deadline) {
    // A keyboard plugged in meanwhile is announced as a new set of capabilities (or, where
    // there was no seat at all, as a new seat).
    if (wl_display_flush(display) < 0) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&fd, 1, int(left.count()) + 1) > 0 && wl_display_dispatch(display) < 0) break;
  }
  const bool keyboard = watch.keyboard;
  if (watch.seat) wl_seat_destroy(watch.seat);
  wl_registry_destroy(registry);
  return keyboard;
}

}  // namespace tavrin
