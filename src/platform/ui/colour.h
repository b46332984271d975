#pragma once
#include <cstdint>

namespace tavrin {

// A colour as red, green, blue. The system button face is a named colour of its own so that a
// button cleared back to it is told apart from a button painted the same grey.
struct Colour {
  uint8_t r = 0, g = 0, b = 0;
  bool buttonFace = false;

  static constexpr Colour rgb(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, false}; }
  // From the packed value r + 256 g + 65536 b.
  static constexpr Colour fromValue(uint32_t v) {
    return {uint8_t(v & 0xff), uint8_t((v >> 8) & 0xff), uint8_t((v >> 16) & 0xff), false};
  }
  constexpr uint32_t value() const { return r | (g << 8) | (uint32_t(b) << 16); }
  friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

namespace colours {
inline constexpr Colour kBlack = Colour::rgb(0, 0, 0);
inline constexpr Colour kWhite = Colour::rgb(255, 255, 255);
inline constexpr Colour kRed = Colour::rgb(255, 0, 0);
inline constexpr Colour kBlue = Colour::rgb(0, 0, 255);
inline constexpr Colour kNavy = Colour::rgb(0, 0, 128);
inline constexpr Colour kYellow = Colour::rgb(255, 255, 0);
inline constexpr Colour kLightYellow = Colour::rgb(255, 255, 192);
inline constexpr Colour kLightGrey = Colour::rgb(191, 191, 191);
// The system colours, as a desktop of the classic style draws them.
inline constexpr Colour kButtonFace = {240, 240, 240, true};
inline constexpr Colour kWindow = Colour::rgb(255, 255, 255);
inline constexpr Colour kWindowText = Colour::rgb(0, 0, 0);
}  // namespace colours

}  // namespace tavrin
