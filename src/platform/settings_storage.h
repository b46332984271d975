#pragma once
// Where the learner's three settings live between runs: a per-user file, or a portable file
// beside the programme when it runs from a USB drive.
#include <cstdint>
#include <string>

namespace tavrin {

// The settings the learner keeps between runs.
struct Settings {
  std::string keyClick = "On";  // "On" or "Off"
  int16_t voiceIndex = 0;
  int16_t speed = 2;          // 0 very slow .. 4 very fast
  std::string portableDrive;  // names the portable store when it is used; empty: per-user store
  // The class's own lists chosen for the word exams, the sentence exam and the spelling tests,
  // by file name; empty for the built-in lists.
  std::string wordsList;
  std::string sentencesList;
  std::string spellingList;
};

class SettingsStorage {
 public:
  virtual ~SettingsStorage() = default;
  // Chooses the store (once, at start-up) and reads the stored values into `settings`, keeping
  // the defaults for anything missing or unreadable; sets `settings.portableDrive`.
  virtual void load(Settings& settings) = 0;
  // Writes the settings to the chosen store. False when they could not be saved.
  virtual bool save(const Settings& settings) = 0;
};

// Keeps the settings in memory only.
class MemorySettingsStorage : public SettingsStorage {
 public:
  void load(Settings& settings) override { settings = stored; }
  bool save(const Settings& settings) override {
    ++saves;
    if (failSaves) return false;
    stored = settings;
    return true;
  }
  Settings stored;
  bool failSaves = false;
  int saves = 0;
};

}  // namespace tavrin
