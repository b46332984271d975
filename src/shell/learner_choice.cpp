#include "shell/learner_choice.h"

#include <algorithm>
#include <string>

#include "core/control_names.h"
#include "core/result_history.h"
#include "core/teacher_lists.h"
#include "core/tutor.h"
#include "platform/key_codes.h"
#include "screens/menu_screen.h"
#include "shell/menu_state.h"
#include "shell/start_up.h"

namespace tavrin {
namespace {

constexpr const char* kNewLearner = "A new learner";
constexpr const char* kQuestion =
    "Who is learning? Use the up and down arrow keys to choose your name, then press the enter "
    "key.";
constexpr const char* kTypeYourName =
    "Type your name, letter by letter, then press the enter key. Escape goes back to the list.";
// The menu shows this many lines at a time, the chosen one among them.
constexpr int kLinesShown = 7;
// A typed name stops here (a learner's name has at most 40 characters).
constexpr std::size_t kLongestTypedName = 30;

std::string lowerCased(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// Entries: the names, then "A new learner".
int entryCount(const TutorSession& s) {
  return static_cast<int>(s.whoIsLearning.names.size()) + 1;
}

std::string entryText(const TutorSession& s, int i) {
  return i < static_cast<int>(s.whoIsLearning.names.size())
             ? shownTutorText(s.whoIsLearning.names[static_cast<std::size_t>(i)])
             : std::string(kNewLearner);
}

// The seven lines show the entries around the chosen one.
void showEntries(Tutor& t) {
  Form& f = t.form;
  const TutorSession& s = t.session;
  const int count = entryCount(s);
  const int chosen = std::max<int>(s.whoIsLearning.line, 0);
  const int first = std::clamp(chosen - kLinesShown / 2, 0, std::max(count - kLinesShown, 0));
  for (int line = 0; line < kLinesShown; ++line) {
    Control& l = f(control::kMenuLine, line);
    const int entry = first + line;
    l.setVisible(entry < count).setCaption(entry < count ? "  " + entryText(s, entry) : "");
  }
  if (s.whoIsLearning.line >= 0) highlightMenuLine(t.form, s.whoIsLearning.line - first);
  t.repaint();
}

void showTypedName(Tutor& t) {
  Control& big = t.form(control::kItem);
  big.setCaption(t.session.whoIsLearning.typedName).show();
  t.repaint();
}

void startTypingName(Tutor& t) {
  TutorSession& s = t.session;
  Form& f = t.form;
  s.whoIsLearning.typingName = true;
  s.whoIsLearning.typedName.clear();
  for (Control* m : f.all(control::kMenuLine)) m->hide();
  f(control::kMenuHighlight).hide();
  f(control::kMenuPicture).hide();
  f(control::kTitle).setCaption(kNewLearner);
  f(control::kMessage).setCaption("Type your name, then press the enter key");
  Control& big = f(control::kItem);
  big.place(0, f.screenHeight() / 3, f.screenWidth(), f.screenHeight() / 4);
  big.setFontSize(big.height() / 40).setAlign(Align::kCentre);
  showTypedName(t);
  t.sayTextAsync(kTypeYourName);
}

void backToList(Tutor& t) {
  t.session.whoIsLearning.typingName = false;
  t.form(control::kItem).hide();
  showLearnerMenu(t);
  t.sayTextAsync(kQuestion);
}

void chooseLearner(Tutor& t, const std::string& name) {
  TutorSession& s = t.session;
  if (!t.learners || !t.learners->choose(name)) {
    t.sayTextAsync("That learner could not be found.");
    return;
  }
  s.whoIsLearning.asking = false;
  s.whoIsLearning.typingName = false;
  t.cutSpeech();
  learnerChosen(t, shownTutorText(name));
}

void keepTypedName(Tutor& t) {
  TutorSession& s = t.session;
  std::string name = s.whoIsLearning.typedName;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) {
    t.sayTextAsync("Type your name first, then press the enter key.");
    return;
  }
  const std::string utf8 = utf8FromTutorText(name);
  for (const std::string& known : s.whoIsLearning.names) {
    if (lowerCased(known) == lowerCased(utf8)) {
      t.sayTextAsync("There is already a learner called " + name +
                     ". Type another name, or press Escape to choose it from the list.");
      return;
    }
  }
  std::string why;
  if (!t.learners || !t.learners->add(utf8, &why)) {
    t.sayTextAsync("The name " + name + " could not be kept on this computer.");
    return;
  }
  chooseLearner(t, utf8);
}

void typingKey(Tutor& t, int keyCode, int modifiers) {
  TutorSession& s = t.session;
  std::string& name = s.whoIsLearning.typedName;
  if (keyCode >= 'A' && keyCode <= 'Z') {
    if (name.size() >= kLongestTypedName) {
      t.playitAsync("keybad");
      return;
    }
    // Each word begins with a capital; Shift gives one anywhere.
    const bool capital = name.empty() || name.back() == ' ' || (modifiers & mod::kShift);
    name += static_cast<char>(capital ? keyCode : keyCode + 32);
    showTypedName(t);
    t.sayPromptAsync("a_" + std::to_string(keyCode + 32));
  } else if (keyCode == vk::kSpace) {
    if (name.empty() || name.back() == ' ' || name.size() >= kLongestTypedName) return;
    name += ' ';
    showTypedName(t);
    t.sayTextAsync("space");
  } else if (keyCode == vk::kBackspace && !name.empty()) {
    const char removed = name.back();
    name.pop_back();
    showTypedName(t);
    t.sayPromptSync("k_delete");
    if (removed == ' ')
      t.sayTextAsync("space");
    else
      t.sayPromptAsync("a_" + std::to_string(static_cast<unsigned char>(
                                  lowerCased(std::string(1, removed))[0])));
  } else if (keyCode == vk::kEnter) {
    keepTypedName(t);
  } else if (keyCode == vk::kEscape) {
    backToList(t);
  } else if (keyCode == vk::kF1) {
    t.sayTextAsync(kTypeYourName);
  }
}

}  // namespace

bool severalLearners(Tutor& t) {
  return t.learners && t.learners->names().size() > 1;
}

void showLearnerMenu(Tutor& t) {
  TutorSession& s = t.session;
  settleAtMenu(t);
  s.whoIsLearning.asking = true;
  s.whoIsLearning.names = t.learners ? t.learners->names() : std::vector<std::string>{};
  t.form(control::kTitle).setCaption("Who is learning?");
  t.form(control::kMessage).setCaption("Use the arrow keys to choose your name, then press enter");
  s.whoIsLearning.line = -1;
  showEntries(t);
}

void learnerLineClicked(Tutor& t, int line) {
  t.session.whoIsLearning.line = line;
  highlightMenuLine(t.form, line);
  t.repaint();
}

void askWhoIsLearning(Tutor& t) {
  t.sayTextAsync(kQuestion);
}

void learnerChoiceKeyDown(Tutor& t, int keyCode, int modifiers) {
  TutorSession& s = t.session;
  if (s.whoIsLearning.typingName) {
    typingKey(t, keyCode, modifiers);
    return;
  }
  if (t.keyClickOn()) t.playit("keyok");
  if (keyCode == vk::kF1) {
    askWhoIsLearning(t);
    return;
  }
  if (keyCode == vk::kEnter) {
    if (s.whoIsLearning.line < 0) {
      askWhoIsLearning(t);
    } else if (s.whoIsLearning.line < static_cast<int>(s.whoIsLearning.names.size())) {
      chooseLearner(t, s.whoIsLearning.names[static_cast<std::size_t>(s.whoIsLearning.line)]);
    } else {
      startTypingName(t);
    }
    return;
  }
  if (keyCode < vk::kSpace || keyCode > vk::kDown) return;
  const int count = entryCount(s);
  int index = s.whoIsLearning.line;
  if (keyCode == vk::kSpace || keyCode == vk::kRight || keyCode == vk::kDown) ++index;
  if (keyCode == vk::kLeft || keyCode == vk::kUp) --index;
  if (keyCode == vk::kHome) index = 0;
  if (keyCode == vk::kEnd) index = count - 1;
  if (index >= count) index = 0;
  if (index < 0) index = count - 1;
  s.whoIsLearning.line = index;
  showEntries(t);
  t.sayTextAsync(entryText(s, index));
}

}  // namespace tavrin
