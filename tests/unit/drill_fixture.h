#pragma once
// A drill on its own, for unit tests of its steps: the shared services on a fake platform, the
// learner's place, and the effects recorded. No window, speech engine or sound.
#include "core/drill.h"
#include "fake_platform.h"
#include "recording_effects.h"

namespace tavrin {

struct DrillFixture {
  FakePlatform platform;
  KeyCapture capture{platform};
  KeyCatalogue keys;
  ResultHistory history;
  RandomSource random{7};
  LessonMaterial material;
  Settings settings;
  BrailleTable braille;
  PromptCatalogue prompts;
  RecordingEffects effects;
  DrillState s;
  Section section = Section::kLetters;
  Part part = Part::kExercise;
  Phase phase = Phase::kWaiting;
  int idleTicks = 0, keyCount = 0;
  bool coloursSwapped = false;
  Drill drill{s,
              DrillPlace{section, part, phase, idleTicks, keyCount, coloursSwapped},
              Services{settings, platform, capture, keys, history, random, platform, material},
              effects,
              braille,
              prompts};

  DrillFixture() {
    keys.build(KeyboardLayout::kUnitedKingdom);
    braille.build();
  }
};

}  // namespace tavrin
