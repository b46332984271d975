#include "platform/keyboard.h"

namespace tavrin {

const char* captureStateName(CaptureState state) {
  switch (state) {
    case CaptureState::kOff:
      return "off";
    case CaptureState::kPending:
      return "pending";
    case CaptureState::kGranted:
      return "granted";
    case CaptureState::kRefused:
      return "refused";
    case CaptureState::kUnavailable:
      return "unavailable";
  }
  return "off";
}

}  // namespace tavrin
