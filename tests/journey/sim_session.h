#pragma once
// Runs a tavrin-sim script and reads back the transcript, for journey tests that read like a
// learner's session.
#include <string>
#include <vector>

namespace tavrin::journey {

struct Transcript {
  std::vector<std::string> lines;
  std::string text;  // every line, joined

  bool contains(const std::string& fragment) const {
    return text.find(fragment) != std::string::npos;
  }
  // The lines holding `fragment`, in order.
  std::vector<std::string> matching(const std::string& fragment) const;
  // Lines that are speech or sound events (time stripped), in order.
  std::vector<std::string> events() const;
  int count(const std::string& fragment) const { return int(matching(fragment).size()); }
};

// Runs the real tavrin-sim binary on the script.
Transcript runSim(const std::string& script);

}  // namespace tavrin::journey
