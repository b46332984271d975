#pragma once
// The learners who share this computer, as the tutor's first question sees them: their names,
// a new learner, and the choice that makes the settings and the history one learner's.
#include <memory>
#include <string>
#include <vector>

#include "platform/settings_storage.h"

namespace tavrin {

class LearnerRoster {
 public:
  virtual ~LearnerRoster() = default;
  // The learners known, by name (UTF-8), in the order they are offered.
  virtual std::vector<std::string> names() = 0;
  // Makes a new learner. False, with `why` for the learner to hear, when it cannot be made.
  virtual bool add(const std::string& name, std::string* why) = 0;
  // From now on the settings and the history are this learner's. False when there is no such
  // learner.
  virtual bool choose(const std::string& name) = 0;
};

// The settings of whichever learner is chosen; before any is, the defaults (and nothing is
// saved).
class ChosenSettingsStorage : public SettingsStorage {
 public:
  void use(SettingsStorage* storage) { current_ = storage; }
  void load(Settings& settings) override {
    if (current_) current_->load(settings);
  }
  bool save(const Settings& settings) override { return current_ && current_->save(settings); }

 private:
  SettingsStorage* current_ = nullptr;
};

}  // namespace tavrin
