// Tavrin: a self-voicing keyboard tutor. Builds the real platform and runs the event loop.
#include <cstdio>
#include <string>

#include "platform/sdl/sdl_platform.h"
#include "shell/main_window.h"

int main(int, char**) {
  tavrin::SdlPlatform platform;
  std::string error;
  if (!platform.open(&error)) {
    std::fprintf(stderr, "tavrin: cannot open a display: %s\n", error.c_str());
    return 1;
  }
  tavrin::ProcessValues process;
  tavrin::MainWindow window(platform, process);
  window.load();
  platform.run(window);
  return 0;
}
