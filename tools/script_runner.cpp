#include "tools/script_runner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "platform/key_codes.h"
#include "platform/sdl/screenshot.h"

namespace tavrin {
namespace {

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(text)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A `#` starts a comment at the start of a line or when it stands alone between spaces.
std::string_view stripComment(std::string_view line) {
  size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line[first] == '#') return {};
  for (size_t i = 1; i + 1 < line.size(); ++i)
    if (line[i] == '#' && std::isspace(static_cast<unsigned char>(line[i - 1])) &&
        std::isspace(static_cast<unsigned char>(line[i + 1])))
      return line.substr(0, i);
  return line;
}

std::string rgb(Colour c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

}  // namespace

std::optional<int> simKeyCode(std::string_view name, std::string_view layout) {
  const bool us = layout == "us";
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') return c - 'a' + 65;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 65;
    if (c >= '0' && c <= '9') return int(c);
    switch (c) {
      case ';':
        return 186;
      case '=':
        return 187;
      case ',':
        return 188;
      case '-':
        return 189;
      case '.':
        return 190;
      case '/':
        return 191;
      case '[':
        return 219;
      case '\\':
        return 220;
      case ']':
        return 221;
      case '\'':
        return us ? 222 : 192;
      case '#':
        return us ? std::nullopt : std::optional<int>(222);
      case '`':
        return us ? 192 : 223;
      default:
        return std::nullopt;
    }
  }
  static const std::map<std::string, int, std::less<>> kNames = {
      {"space", 32}, {"enter", 13},    {"esc", 27},   {"tab", 9},       {"back", 8},
      {"up", 38},    {"down", 40},     {"left", 37},  {"right", 39},    {"home", 36},
      {"end", 35},   {"pgup", 33},     {"pgdn", 34},  {"ins", 45},      {"del", 46},
      {"pause", 19}, {"capslock", 20}, {"shift", 16}, {"rshift", 16},   {"ctrl", 17},
      {"alt", 18},   {"win", 91},      {"apps", 93},  {"numlock", 144}, {"scrolllock", 145}};
  std::string key = lower(name);
  if (auto it = kNames.find(key); it != kNames.end()) return it->second;
  if (key.size() >= 2 && key[0] == 'f' && std::isdigit(static_cast<unsigned char>(key[1]))) {
    int n = std::atoi(key.c_str() + 1);
    if (n >= 1 && n <= 12) return 111 + n;
  }
  // Codes of two or more digits ("00" is key code 0); a single digit is that digit's key.
  if (!key.empty() && std::all_of(key.begin(), key.end(), ::isdigit) && key.size() <= 5)
    return std::atoi(key.c_str());
  return std::nullopt;
}

namespace {

// 2026-01-05T09:00:00Z: the simulator's history begins its virtual days here.
constexpr int64_t kSimEpochMillis = 1767603600000;

bool isSetupVerb(std::string_view verb) {
  return verb == "seed" || verb == "layout" || verb == "screen" || verb == "voices" ||
         verb == "voicename" || verb == "settings" || verb == "history" || verb == "lists" ||
         verb == "learners";
}

// The desktop's answer a `capture` line names. "withheld" is the older name of "pending".
std::optional<CaptureState> captureAnswer(std::string_view word) {
  if (word == "granted") return CaptureState::kGranted;
  if (word == "pending" || word == "withheld") return CaptureState::kPending;
  if (word == "refused") return CaptureState::kRefused;
  if (word == "unavailable") return CaptureState::kUnavailable;
  return std::nullopt;
}

}  // namespace

ScriptRunner::ScriptRunner(std::ostream& transcript, std::ostream& errors)
    : out_(transcript), err_(errors), platform_(transcript) {}

ScriptRunner::~ScriptRunner() {
  endHistory();
}

void ScriptRunner::endHistory() {
  if (historyEnded_ || !history_ || !window_) return;
  historyEnded_ = true;
  history_->setLockWaitMs(kLastTryLockWaitMs);
  if (const size_t lost = window_->tutor().history.finish(); lost > 0)
    err_ << lostResultsLine(history_->path(), lost) << '\n';
}

void ScriptRunner::error(std::string_view message) {
  err_ << "tavrin-sim: line " << lineNumber_ << ": " << message << '\n';
}

void ScriptRunner::start() {
  if (window_) return;
  window_ = std::make_unique<MainWindow>(platform_, process_);
  window_->tutor().classLists.files = listFolders_.get();
  if (!learnersFolder_.empty()) {
    // The account's own learner keeps "tavrin.ini" and "history.sqlite3" in the folder itself;
    // the others have folders under "learners".
    LearnerPlace own;
    own.name = "Learner";
    own.historyPath = learnersFolder_ + "/history.sqlite3";
    profiles_ = std::make_unique<LearnerProfiles>(learnersFolder_ + "/learners", own,
                                                  learnersFolder_ + "/tavrin.ini");
    roster_ = std::make_unique<PosixLearnerRoster>(
        *profiles_, [this](const LearnerPlace& learner) { chooseLearner(learner); });
    platform_.useSettingsStorage(&chosenSettings_);
    window_->tutor().learners = roster_.get();
    if (const auto all = profiles_->list(); all.size() == 1) chooseLearner(all.front());
  }
  if (!historyPath_.empty()) {
    // The real store; run times on the virtual clock from a fixed Monday morning.
    history_ = std::make_unique<SqliteHistoryStore>(
        historyPath_, "Learner", [this](const std::string& notice) { err_ << notice << '\n'; });
    window_->tutor().history.attach(history_.get(),
                                    [this] { return kSimEpochMillis + platform_.now(); });
  }
  window_->load();
  runOverdueTimers();
}

void ScriptRunner::chooseLearner(const LearnerPlace& learner) {
  PosixStoreOptions options;
  options.learnerSettingsFile =
      learner.own ? learnersFolder_ + "/tavrin.ini" : learner.settingsPath;
  learnerSettings_ = std::make_unique<PosixSettingsStorage>(options);
  chosenSettings_.use(learnerSettings_.get());
  auto next = std::make_unique<SqliteHistoryStore>(
      learner.historyPath, learner.name,
      [this](const std::string& notice) { err_ << notice << '\n'; });
  window_->tutor().history.attach(next.get(), [this] { return kSimEpochMillis + platform_.now(); });
  history_ = std::move(next);
}

void ScriptRunner::drainPostedKeys() {
  if (window_) platform_.deliverPostedKeys(*window_);
}

void ScriptRunner::advanceTo(int64_t target) {
  if (window_)
    platform_.runUntil(*window_, target);
  else if (platform_.now() < target)
    platform_.advanceBy(target - platform_.now());
}

bool ScriptRunner::handleSetup(std::string_view verb, std::string_view rest) {
  auto args = words(rest);
  if (verb == "seed" && args.size() == 1) {
    platform_.setSeed(std::stoull(args[0]));
  } else if (verb == "layout" && args.size() == 1 && (args[0] == "uk" || args[0] == "us")) {
    platform_.setLayout(args[0] == "us" ? "us" : "gb");
  } else if (verb == "screen" && args.size() == 2) {
    platform_.setScreen(std::stoi(args[0]), std::stoi(args[1]));
  } else if (verb == "voices" && args.size() == 1) {
    platform_.setVoices(std::stoi(args[0]));
  } else if (verb == "voicename" && args.size() >= 2) {
    std::string name = args[1];
    for (size_t i = 2; i < args.size(); ++i) name += " " + args[i];
    platform_.setVoiceName(std::stoi(args[0]), name);
  } else if (verb == "history" && args.size() == 1) {
    historyPath_ = args[0];
  } else if (verb == "learners" && args.size() == 1) {
    learnersFolder_ = args[0];
  } else if (verb == "lists" && !args.empty()) {
    listFolders_ = std::make_unique<PosixListFolders>(args);
  } else if (verb == "settings") {
    for (const std::string& a : args) {
      auto eq = a.find('=');
      if (eq == std::string::npos) continue;
      std::string k = a.substr(0, eq), v = a.substr(eq + 1);
      Settings& stored = platform_.memoryStorage().stored;
      if (k == "Keyclick") stored.keyClick = v;
      if (k == "Voice") stored.voiceIndex = int16_t(std::stoi(v));
      if (k == "Speed") stored.speed = int16_t(std::stoi(v));
      if (k == "Words") stored.wordsList = v;
      if (k == "Sentences") stored.sentencesList = v;
      if (k == "Spelling") stored.spellingList = v;
    }
  } else {
    return false;
  }
  return true;
}

void ScriptRunner::keyEvent(std::string_view verb, std::string_view rest) {
  auto args = words(rest);
  if (args.empty()) return error("a key is needed");
  auto code = simKeyCode(args[0], platform_.layoutName());
  if (!code) return error("unknown key " + args[0]);
  int16_t mods = 0;
  std::vector<int16_t> held;
  const bool rightShift = lower(args[0]) == "rshift";
  for (size_t i = 1; i < args.size(); ++i) {
    std::string m = lower(args[i]);
    if (m == "shift")
      held.push_back(vk::kShift);
    else if (m == "rshift")
      held.push_back(vk::kShift), held.push_back(vk::kRightShift);
    else if (m == "ctrl")
      held.push_back(vk::kCtrl);
    else if (m == "alt")
      held.push_back(vk::kAlt);
    else
      return error("unknown modifier " + args[i]);
  }
  const bool down = verb == "key" || verb == "down";
  const bool up = verb == "key" || verb == "up";
  auto modifiersNow = [&] {
    int16_t m = mods;
    if (platform_.isKeyDown(vk::kShift)) m |= mod::kShift;
    if (platform_.isKeyDown(vk::kCtrl)) m |= mod::kCtrl;
    if (platform_.isKeyDown(vk::kAlt)) m |= mod::kAlt;
    return m;
  };
  for (int16_t h : held) platform_.press(h);
  if (down) {
    platform_.press(int16_t(*code));
    if (rightShift) platform_.press(vk::kRightShift);
    if (*code == vk::kCapsLock) platform_.toggleCapsLock();
    window_->keyDown(*code, modifiersNow());
    drainPostedKeys();
  }
  if (up && window_ && !window_->ending()) {
    int16_t m = modifiersNow();
    platform_.releaseKey(int16_t(*code));
    if (rightShift) platform_.releaseKey(vk::kRightShift);
    window_->keyUp(*code, m);
  }
  // Modifiers named on the line are held for this line only.
  if (verb != "down")
    for (int16_t h : held) platform_.releaseKey(h);
}

void ScriptRunner::dump(std::string_view names) {
  for (const std::string& n : words(names)) {
    std::string name = n;
    int index = -2;  // every element
    if (auto open = n.find('('); open != std::string::npos && n.back() == ')') {
      name = n.substr(0, open);
      index = std::atoi(n.substr(open + 1).c_str());
    }
    // "Settings.NAME" names a control of the settings screen.
    Form* formPtr = &window_->tutor().form;
    if (name.rfind("Settings.", 0) == 0) {
      formPtr = &window_->settings().form();
      name = name.substr(9);
    }
    Form& form = *formPtr;
    std::vector<Control*> found;
    if (index == -2)
      found = form.all(name);
    else if (Control* c = form.find(name, index))
      found.push_back(c);
    if (found.empty()) {
      error("no control " + n);
      continue;
    }
    for (Control* c : found) {
      platform_.line() << "dump " << c->qualifiedName() << " visible=" << (c->visible() ? 1 : 0)
                       << " caption=" << quoteForTranscript(c->caption())
                       << " back=" << rgb(c->backColour()) << " fore=" << rgb(c->foreColour())
                       << " left=" << std::lround(c->left()) << " top=" << std::lround(c->top())
                       << " width=" << std::lround(c->width())
                       << " height=" << std::lround(c->height()) << '\n';
    }
  }
}

bool ScriptRunner::handleLine(std::string_view scriptLine) {
  ++lineNumber_;
  if (done_) return false;
  std::string_view line = stripComment(scriptLine);
  auto args = words(line);
  if (args.empty()) return true;
  std::string verb = args[0];
  std::string_view rest = line.substr(line.find(verb) + verb.size());
  if (!window_) {
    if (isSetupVerb(verb)) {
      try {
        if (!handleSetup(verb, rest)) error("bad set-up line");
      } catch (const std::exception&) {
        error("bad number");
      }
      return true;
    }
    start();
  } else if (verb == "layout" && args.size() == 2 && (args[1] == "uk" || args[1] == "us")) {
    // The learner switches layout while the tutor runs: it follows from the next key.
    platform_.setLayout(args[1] == "us" ? "us" : "gb");
    return true;
  } else if (isSetupVerb(verb)) {
    error("set-up lines must come before everything else");
    return true;
  }
  if (window_->ending()) {
    done_ = true;
    endHistory();
    return false;
  }
  if (verb == "key" || verb == "down" || verb == "up") {
    keyEvent(verb, rest);
  } else if (verb == "click" && args.size() == 2) {
    std::string target = args[1];
    int index = -1;
    if (auto open = target.find('('); open != std::string::npos && target.back() == ')') {
      index = std::atoi(target.substr(open + 1).c_str());
      target = target.substr(0, open);
    }
    window_->click(target, index);
    drainPostedKeys();
  } else if (verb == "wait" && args.size() == 2) {
    long ms = std::strtol(args[1].c_str(), nullptr, 10);
    if (ms < 0) ms = 0;
    advanceTo(platform_.now() + ms);
  } else if (verb == "capture" && args.size() == 2 && captureAnswer(args[1])) {
    platform_.setCaptureAnswer(*captureAnswer(args[1]));
    drainPostedKeys();
  } else if (verb == "dump") {
    dump(rest);
  } else if (verb == "shot" && args.size() == 2) {
    std::string why;
    if (!saveScreenshot(window_->activeForm(), platform_.screenWidthPixels(),
                        platform_.screenHeightPixels(), args[1], &why))
      error("shot failed: " + why);
  } else if (verb == "close" && args.size() == 1) {
    window_->closeRequested();
    drainPostedKeys();
  } else if (verb == "quit") {
    done_ = true;
    return false;
  } else {
    error("cannot read: " + std::string(line));
  }
  runOverdueTimers();
  if (window_->ending()) {
    done_ = true;
    endHistory();
  }
  return !done_;
}

void ScriptRunner::finish() {
  if (!window_ && !done_) {
    start();
  }
}

}  // namespace tavrin
