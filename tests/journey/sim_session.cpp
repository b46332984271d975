#include "sim_session.h"

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tavrin::journey {

std::vector<std::string> Transcript::matching(const std::string& fragment) const {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.find(fragment) != std::string::npos) out.push_back(l);
  return out;
}

std::vector<std::string> Transcript::events() const {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    auto space = l.find(' ');
    std::string e = space == std::string::npos ? l : l.substr(space + 1);
    if (e.rfind("say ", 0) == 0 || e.rfind("play ", 0) == 0) out.push_back(e);
  }
  return out;
}

Transcript runSim(const std::string& script) {
  char path[] = "/tmp/tavrin-journey-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("cannot make a script file");
  {
    std::ofstream f(path);
    f << script;
  }
  close(fd);
  std::string command = std::string(TAVRIN_SIM) + " < " + path;
  FILE* p = popen(command.c_str(), "r");
  Transcript t;
  if (p) {
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) {
      std::string line(buf);
      if (!line.empty() && line.back() == '\n') line.pop_back();
      t.lines.push_back(line);
      t.text += line + "\n";
    }
    pclose(p);
  }
  unlink(path);
  return t;
}

}  // namespace tavrin::journey
