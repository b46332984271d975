#include "core/key_capture.h"

#include "platform/key_codes.h"

namespace tavrin {

std::optional<int> capturedKeyCode(int keyCode, int modifiers) {
  const bool alt = modifiers & mod::kAlt;
  const bool ctrl = modifiers & mod::kCtrl;
  switch (keyCode) {
    case vk::kEscape:
      return alt ? vk::kSynAltEscape : ctrl ? vk::kSynCtrlEscape : vk::kSynEscape;
    case vk::kTab:
      return alt ? vk::kSynAltTab : ctrl ? vk::kSynCtrlTab : vk::kSynTab;
    case vk::kF4:
      if (alt) return vk::kSynAltF4;
      return std::nullopt;
    case vk::kF1:
      return vk::kSynF1;
    case vk::kF10:
      return vk::kSynF10;
    case vk::kF12:
      return vk::kSynF12;
    case vk::kLeftWindows:
    case vk::kRightWindows:
      return vk::kSynWindows;
    case vk::kApplications:
      return vk::kSynApplications;
    case vk::kUp:
      return vk::kSynUp;
    case vk::kLeft:
      return vk::kSynLeft;
    case vk::kDown:
      return vk::kSynDown;
    case vk::kRight:
      return vk::kSynRight;
    default:
      return std::nullopt;
  }
}

bool desktopKeeps(int syntheticCode) {
  switch (syntheticCode) {
    case vk::kSynWindows:
    case vk::kSynAltTab:
    case vk::kSynAltEscape:
    case vk::kSynCtrlEscape:
    case vk::kSynAltF4:
      return true;
    default:
      return false;
  }
}

void KeyCapture::ask() {
  // Asked is asked, whatever the answer: a desktop may grant later what it could not grant at
  // once (SDL grabs when the window gets the focus; another program lets the keyboard go), so
  // what was asked is always given back on leaving.
  keyboard_.grab();
  asked_ = true;
}

void KeyCapture::giveBack() {
  if (!asked_) return;
  keyboard_.release();
  asked_ = false;
}

bool KeyCapture::takeKeyDown(int keyCode, int modifiers, bool redirect) {
  // The desktop may hold back (or take back) what it granted: keys then arrive unconverted.
  if (!asked_ || !keyboard_.grabbed()) return false;
  auto synthetic = capturedKeyCode(keyCode, modifiers);
  if (!synthetic || !redirect) return false;
  keyboard_.postKeyDown(*synthetic, modifiers);
  return true;
}

}  // namespace tavrin
