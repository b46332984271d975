#pragma once
// The prompt catalogue: every sentence the tutor speaks by name ("welcome", "a_97",
// "remedyd3"). Loaded once from the built-in SPEECH text and read-only afterwards.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavrin {

class PromptCatalogue {
 public:
  // Room for this many rows, in slots 1 to kSlots; a resource with more rows is not supported
  // and the rows beyond are dropped.
  static constexpr int kSlots = 1000;

  // Replaces the catalogue with the rows of `bytes`: lines split at CR LF; a line with no TAB
  // is not a row and takes no slot; otherwise the first field is the stored key (".wav"
  // included) and the second the text, and any further TAB-separated fields are ignored.
  void load(std::string_view bytes);

  // The text of `key` + ".wav" compared without regard to (ASCII) case; when several rows
  // match, the last one wins. Empty when nothing matches, so "welcome.wav" finds nothing.
  // The view stays valid until the next load.
  std::string_view lookup(std::string_view key) const;

  int rowCount() const { return static_cast<int>(rows_.size()); }

  // The stored key and text of a slot (1 to kSlots); empty for an unfilled slot or slot 0.
  std::string_view keyAt(int slot) const;
  std::string_view textAt(int slot) const;

 private:
  struct Row {
    std::string key;
    std::string text;
  };
  std::vector<Row> rows_;                       // rows_[i] is slot i + 1
  std::unordered_map<std::string, int> index_;  // lower-case stored key -> latest slot index
};

}  // namespace tavrin
