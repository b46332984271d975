// tavrin-sim: runs the real tutor logic on the simulated platform. Script on stdin, transcript
// on stdout (flushed after every line, so a driver can listen and answer). See tools/README.md.
#include <cstring>
#include <iostream>
#include <string>

#include "tools/script_runner.h"

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << "usage: tavrin-sim < script\n(the script and transcript formats are described "
                 "in tools/README.md)\n";
    return 0;
  }
  std::ios::sync_with_stdio(false);
  tavrin::ScriptRunner runner(std::cout, std::cerr);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    bool more = runner.handleLine(line);
    std::cout.flush();
    if (!more) break;
  }
  runner.finish();
  std::cout.flush();
  return 0;
}
