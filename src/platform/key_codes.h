#pragma once
// Key codes are Windows virtual-key codes, extended by the synthetic codes 239..255 that the
// keyboard capture delivers in the keyboard sections. Modifier bits: 1 Shift, 2 Ctrl, 4 Alt.
#include <cstdint>

namespace tavrin {

namespace vk {
inline constexpr int16_t kBackspace = 8;
inline constexpr int16_t kTab = 9;
inline constexpr int16_t kEnter = 13;
inline constexpr int16_t kShift = 16;
inline constexpr int16_t kCtrl = 17;
inline constexpr int16_t kAlt = 18;
inline constexpr int16_t kPause = 19;
inline constexpr int16_t kCapsLock = 20;
inline constexpr int16_t kEscape = 27;
inline constexpr int16_t kSpace = 32;
inline constexpr int16_t kPageUp = 33;
inline constexpr int16_t kPageDown = 34;
inline constexpr int16_t kEnd = 35;
inline constexpr int16_t kHome = 36;
inline constexpr int16_t kLeft = 37;
inline constexpr int16_t kUp = 38;
inline constexpr int16_t kRight = 39;
inline constexpr int16_t kDown = 40;
inline constexpr int16_t kInsert = 45;
inline constexpr int16_t kDelete = 46;
inline constexpr int16_t kLeftWindows = 91;
inline constexpr int16_t kRightWindows = 92;
inline constexpr int16_t kApplications = 93;
inline constexpr int16_t kF1 = 112;
inline constexpr int16_t kF4 = 115;
inline constexpr int16_t kF10 = 121;
inline constexpr int16_t kF12 = 123;
inline constexpr int16_t kNumLock = 144;
inline constexpr int16_t kScrollLock = 145;
inline constexpr int16_t kRightShift = 161;

// Synthetic codes delivered by the keyboard capture.
inline constexpr int16_t kSynTab = 239;
inline constexpr int16_t kSynEscape = 240;
inline constexpr int16_t kSynF1 = 241;
inline constexpr int16_t kSynAltF4 = 242;
inline constexpr int16_t kSynF10 = 243;
inline constexpr int16_t kSynF12 = 244;
inline constexpr int16_t kSynWindows = 245;
inline constexpr int16_t kSynRightWindows = 246;
inline constexpr int16_t kSynApplications = 247;
inline constexpr int16_t kSynUp = 248;
inline constexpr int16_t kSynLeft = 249;
inline constexpr int16_t kSynDown = 250;
inline constexpr int16_t kSynRight = 251;
inline constexpr int16_t kSynCtrlEscape = 252;
inline constexpr int16_t kSynAltEscape = 253;
inline constexpr int16_t kSynCtrlTab = 254;
inline constexpr int16_t kSynAltTab = 255;
}  // namespace vk

namespace mod {
inline constexpr int16_t kShift = 1;
inline constexpr int16_t kCtrl = 2;
inline constexpr int16_t kAlt = 4;
}  // namespace mod

// The highest key code any table is indexed by; the platform drops codes outside 0..kMaxKeyCode.
inline constexpr int kMaxKeyCode = 255;

inline constexpr bool isValidKeyCode(int code) {
  return code >= 0 && code <= kMaxKeyCode;
}

}  // namespace tavrin
