// The cost of one key through the dispatcher (practice naming, excluding speech output), and of
// drawing the main window at 1920x1080 unchanged and after a caption change.
#include <SDL.h>

#include <ostream>
#include <sstream>
#include <streambuf>

#include "bench_util.h"
#include "platform/sdl/font_library.h"
#include "platform/sdl/form_renderer.h"
#include "platform/sdl/sdl_platform.h"
#include "tools/script_runner.h"

using namespace tavrin;
using namespace tavrin::bench;

int main() {
  // The process as the real programme sets it up: its allocator's settings weigh on a frame
  // that makes new textures.
  SdlPlatform::prepareProcess();
  NullBuffer nullBuffer;
  std::ostream transcript(&nullBuffer);
  std::ostringstream errors;
  ScriptRunner runner(transcript, errors);
  for (const char* line : {"wait 600", "key down", "key enter", "key space", "wait 100"})
    runner.handleLine(line);
  MainWindow& window = *runner.window();

  std::vector<double> keys;
  for (int i = 0; i < 20000; ++i) {
    const int code = 65 + i % 26;
    double start = nowMicros();
    window.keyDown(code, 0);
    keys.push_back(nowMicros() - start);
    window.keyUp(code, 0);
  }
  report("key_dispatch_median", median(keys), "us");

  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  double fontsStart = nowMicros();
  FontLibrary fonts;
  double fontsReady = nowMicros();
  FormRenderer painter(renderer, fonts);
  Form& form = window.tutor().form;
  painter.presentIfChanged(form);
  double firstDrawn = nowMicros();
  report("font_library_open", (fontsReady - fontsStart) / 1000.0, "ms");
  report("frame_first_section_screen", (firstDrawn - fontsReady) / 1000.0, "ms");
  std::vector<double> unchanged;
  for (int i = 0; i < 200; ++i) {
    double start = nowMicros();
    painter.presentIfChanged(form);
    unchanged.push_back(nowMicros() - start);
  }
  // One frame after a change; a change that draws nothing would time nothing.
  bool allDrawn = true;
  auto timeFrame = [&](std::vector<double>& times) {
    double start = nowMicros();
    allDrawn = painter.presentIfChanged(form) && allDrawn;
    times.push_back(nowMicros() - start);
  };
  // The score, shown as in a run: texts drawn before, then texts never drawn before.
  Control& score = form("lblScore");
  score.show();
  std::vector<double> changed, newText;
  for (int i = 0; i < 100; ++i) {
    score.setCaption("Score: " + std::to_string(i % 7) + " / 7");
    timeFrame(changed);
  }
  for (int i = 0; i < 100; ++i) {
    score.setCaption("Score: " + std::to_string(i) + " / 100");
    timeFrame(newText);
  }
  // A large line fitted to its width, each in a size of its own, as a proverb is.
  Control& line = form("lblPart");
  line.show();
  std::vector<double> newSize;
  for (int i = 0; i < 60; ++i) {
    line.setFontSize(30 + i * 0.75);
    line.setCaption(std::to_string(i) + " Many hands make light work.");
    timeFrame(newSize);
  }
  if (!allDrawn) std::fprintf(stderr, "dispatch_bench: a change drew nothing\n");
  report("frame_unchanged_median", median(unchanged), "us");
  report("frame_caption_change_median", median(changed) / 1000.0, "ms");
  report("frame_new_text_median", median(newText) / 1000.0, "ms");
  report("frame_new_text_size_median", median(newSize) / 1000.0, "ms");
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return 0;
}
