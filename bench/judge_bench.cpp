// The work of one judged key in an exercise run (dispatch, judging, recording, drawing and
// presenting the next item), with speech discarded.
#include <cctype>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "bench_util.h"
#include "platform/key_codes.h"
#include "tools/script_runner.h"

using namespace tavrin;
using namespace tavrin::bench;

namespace {

// The key that answers a section-1 item.
int keyFor(const std::string& item) {
  if (item.empty() || item[0] == ' ') return vk::kSpace;
  return std::toupper(static_cast<unsigned char>(item[0]));
}

}  // namespace

int main() {
  NullBuffer nullBuffer;
  std::ostream transcript(&nullBuffer);
  std::ostringstream errors;
  ScriptRunner runner(transcript, errors);
  // Section 1: practice, Esc, then the exercise's first run.
  for (const char* line : {"seed 7", "wait 600", "key down", "key enter", "key space", "key esc",
                           "wait 400", "key space"})
    runner.handleLine(line);
  MainWindow& window = *runner.window();
  const TutorSession& session = window.tutor().session;
  const DrillState& drill = window.keyboardSection().state();
  SimPlatform& platform = runner.platform();

  // Virtual time stands still, so the run never ends; every fourth item is missed once first.
  std::vector<double> keys;
  for (int i = 0; i < 8000; ++i) {
    const int right = keyFor(drill.currentItem);
    const int code = i % 4 == 0 ? (right == 'Q' ? 'W' : 'Q') : right;
    if (code == vk::kSpace) platform.press(vk::kSpace);
    double start = nowMicros();
    window.keyDown(code, 0);
    keys.push_back(nowMicros() - start);
    window.keyUp(code, 0);
    platform.releaseKey(static_cast<int16_t>(code));
    // A missed item is answered right at once (not measured), so that attempts stay in step.
    if (i % 4 == 0) {
      const int answer = keyFor(drill.currentItem);
      if (answer == vk::kSpace) platform.press(vk::kSpace);
      window.keyDown(answer, 0);
      window.keyUp(answer, 0);
      platform.releaseKey(static_cast<int16_t>(answer));
    }
  }
  if (session.phase != Phase::kRunning || session.part != Part::kExercise) {
    std::fprintf(stderr, "judge_bench: the exercise run did not start\n");
    return 1;
  }
  report("judge_key_median", median(keys), "us");
  return 0;
}
