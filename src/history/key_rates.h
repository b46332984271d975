#pragma once
// How often each key (or Braille cell) was asked for and missed, and how long it took to answer,
// over many runs. Runs kept before keys were counted give only their mistakes: their misses
// are known, not how often the key was asked.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/history_storage.h"

namespace tavrin::report {

struct ItemRate {
  std::string item;  // what was asked for: a character, a shortcut's label, a cell's text
  int cell = 0;      // the Braille cell, 0 for a key
  int64_t asked = 0, missed = 0;  // in the runs that counted keys
  int medianMs = 0;               // 0 when unknown
  bool slow = false;
  int64_t mistakes = 0;  // wrong answers kept in every run, counted or not
  std::map<std::string, int64_t> typedInstead;
  double missRate() const { return asked > 0 ? double(missed) / double(asked) : 0; }
};

struct KeyRates {
  size_t countedRuns = 0, uncountedRuns = 0;
  std::vector<ItemRate> keys, cells;  // by item; every item asked or missed
  // On the keyboard picture: the same, by key (keyOfItem), "a" holding "a", "A" and "Ctrl-A".
  std::map<std::string, ItemRate> onKeyboard;
  int typicalKeyMs = 0, typicalCellMs = 0;  // the median time over every key or cell answered
};

// Slow: asked at least this often, with a median time at least half as long again as the
// learner's typical time and a quarter of a second more.
constexpr int kSlowAskedAtLeast = 5;

KeyRates keyRates(const std::vector<const RunRecord*>& runs);

}  // namespace tavrin::report
