#pragma once
// The simulator in-process: the real tutor on the simulated platform, driven by script lines
// and watched line by line, for exact situations and tick-by-tick checks.
#include <sstream>
#include <string>
#include <vector>

#include "shell/tutor_effects.h"
#include "tools/script_runner.h"

namespace tavrin::journey {

// What one transcript "say" line said.
struct Said {
  bool sync = false;
  std::string key;        // the prompt key; empty for literal text
  std::string text;       // what was heard
  bool unasked = false;   // spoken unasked (a hint, an idle prompt) rather than as an answer
  int64_t said = 0;       // when the tutor said it
  int64_t heardFrom = 0;  // when it begins to be heard, after what was queued before it
};

// A transcript text with its escapes undone.
inline std::string unquote(const std::string& quoted) {
  std::string out;
  for (size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] == '\\' && i + 1 < quoted.size()) {
      ++i;
      if (quoted[i] == 'r') {
        out += '\r';
        continue;
      }
    }
    out += quoted[i];
  }
  return out;
}

struct InProcessSim {
  std::ostringstream out, err;
  ScriptRunner runner{out, err};
  size_t seen = 0;

  explicit InProcessSim(const std::string& script = "") { run(script); }
  void run(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) runner.handleLine(line);
    runner.finish();
  }
  Tutor& tutor() { return runner.window()->tutor(); }
  TutorSession& session() { return tutor().session; }
  // What the keyboard sections' drill and the Braille section's keep.
  DrillState& drill() { return runner.window()->keyboardSection().state(); }
  DrillState& brailleDrill() { return runner.window()->braille().state(); }
  // One step of the keyboard sections' drill taken directly, its effects carried out on the
  // window as the activity's would be.
  template <class Step>
  void drillStep(Step step) {
    TutorEffects effects(tutor());
    Drill d{drill(), tutor().drillPlace(), tutor().services(),
            effects, tutor().braille,      tutor().prompts};
    step(d);
  }
  const SpellingState& spelling() { return runner.window()->spelling().state(); }
  Control& control(const char* name, int index = -1) { return tutor().form(name, index); }
  bool lit(int button) { return control("kbd", button).backColour() == colours::kRed; }
  std::vector<int> litButtons() {
    std::vector<int> on;
    for (int b = 0; b <= 88; ++b)
      if (lit(b)) on.push_back(b);
    return on;
  }

  // Transcript lines written since the last look.
  std::vector<std::string> fresh() {
    std::vector<std::string> lines;
    std::istringstream in(out.str().substr(seen));
    seen = out.str().size();
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }
  // "<time> say ...": a line the speech engine wrote.
  static bool isSayLine(const std::string& l) {
    const auto space = l.find(' ');
    return space != std::string::npos && l.compare(space + 1, 4, "say ") == 0;
  }
  // What was said since the last look.
  std::vector<Said> heard() {
    std::vector<Said> said;
    // The "say" lines before these, to find each one's mark.
    size_t says = 0;
    {
      std::istringstream before(out.str().substr(0, seen));
      std::string l;
      while (std::getline(before, l)) says += isSayLine(l) ? 1 : 0;
    }
    const std::vector<bool>& unasked = runner.platform().unaskedSays();
    const std::vector<int64_t>& starts = runner.platform().sayStarts();
    for (const std::string& l : fresh()) {
      const auto say = l.find(" say ");
      if (say == std::string::npos) continue;
      Said s;
      s.said = std::stoll(l.substr(0, l.find(' ')));
      s.sync = l.compare(say + 5, 4, "sync") == 0;
      const auto open = l.find('"');
      const auto close = l.rfind('"');
      s.text = unquote(l.substr(open + 1, close - open - 1));
      if (l.back() == ']') s.key = l.substr(l.rfind('[') + 1, l.size() - l.rfind('[') - 2);
      if (isSayLine(l)) {
        s.unasked = says < unasked.size() && unasked[says];
        s.heardFrom = says < starts.size() ? starts[says] : s.said;
        ++says;
      }
      said.push_back(s);
    }
    return said;
  }
  // The prompt keys (or literal texts) said since the last look.
  std::vector<std::string> heardKeys() {
    std::vector<std::string> keys;
    for (const Said& s : heard()) keys.push_back(s.key.empty() ? s.text : s.key);
    return keys;
  }
  // One tick of the run timer; what was said during it.
  std::vector<std::string> tick() {
    runner.window()->timer(TimerId::kRun);
    return heardKeys();
  }
};

}  // namespace tavrin::journey
