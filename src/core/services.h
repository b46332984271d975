#pragma once
// What the activities share: the learner's settings, the keyboard and its layout, the result
// history, the random source, the timers and the lists to draw from. Everything else an
// activity holds is its own.
#include "core/key_capture.h"
#include "core/key_catalogue.h"
#include "core/list_library.h"
#include "core/result_history.h"
#include "platform/keyboard.h"
#include "platform/random_source.h"
#include "platform/settings_storage.h"
#include "platform/timers.h"

namespace tavrin {

struct Services {
  Settings& settings;
  Keyboard& keyboard;  // Caps Lock, the layout's name, the capture's answer
  KeyCapture& capture;
  const KeyCatalogue& keys;
  ResultHistory& history;
  RandomSource& random;
  Timers& timers;
  const LessonMaterial& material;
};

}  // namespace tavrin
