#pragma once
// What the content fuzzer does with one input, shared with the regression test that replays
// saved inputs under the normal test build: the same bytes go to every loader of the built-in
// texts, and each result is held to the loader's promise. Returns the promise broken, or nullptr.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/spelling_lists.h"
#include "core/word_lists.h"
#include "voice/prompt_catalogue.h"

namespace tavrin::fuzz {

inline std::string lowerAsciiCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

inline std::string joinCrLf(const std::vector<std::string>& pieces) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? "\r\n" : "") + pieces[i];
  return out;
}

inline const char* promptsInput(std::string_view bytes) {
  PromptCatalogue prompts;
  // A reload must forget the first catalogue: load a part first, then the whole.
  prompts.load(bytes.substr(bytes.size() / 2));
  prompts.load(bytes);
  const int rows = prompts.rowCount();
  if (rows < 0 || rows > PromptCatalogue::kSlots) return "more prompt rows than slots";
  for (int slot : {-1, 0, rows + 1, PromptCatalogue::kSlots + 1})
    if (!prompts.keyAt(slot).empty() || !prompts.textAt(slot).empty())
      return "a slot outside the catalogue is not empty";

  // Every row whose key names a wave is found by that name, the last of equal keys winning.
  std::unordered_map<std::string, int> lastSlot;
  for (int slot = 1; slot <= rows; ++slot) lastSlot[lowerAsciiCopy(prompts.keyAt(slot))] = slot;
  for (const auto& [key, slot] : lastSlot) {
    if (key.size() < 4 || key.compare(key.size() - 4, 4, ".wav") != 0) continue;
    const std::string_view stored = prompts.keyAt(slot);
    if (prompts.lookup(stored.substr(0, stored.size() - 4)) != prompts.textAt(slot))
      return "a prompt is not found by its own name";
  }
  // Names that are not rows, and names made of the input itself.
  for (std::string_view name : {"", "welcome", "welcome.wav", ".wav", "a_97"})
    (void)prompts.lookup(name);
  (void)prompts.lookup(bytes.substr(0, 64));
  return nullptr;
}

inline const char* textListsInput(std::string_view bytes) {
  const std::vector<std::string> pieces = loadWordList(bytes);
  if (pieces.empty() || joinCrLf(pieces) != bytes)
    return "the word list is not the text split at CR LF";

  auto proverbs = std::make_unique<ProverbTable>();
  (*proverbs)[0].text = "stale";
  loadProverbs(bytes, *proverbs);
  for (std::size_t row = 0; row < proverbs->size(); ++row) {
    const ProverbRow& p = (*proverbs)[row];
    const std::string expected = row >= 1 && row <= pieces.size() ? pieces[row - 1] : "";
    if (p.text != expected) return "a proverb row is not the piece it should be";
  }

  auto pairs = std::make_unique<SpellPairs>();
  (*pairs)[0].correct = "stale";
  loadSpellPairs(bytes, *pairs);
  for (std::size_t row = 0; row < pairs->size(); ++row) {
    const SpellPair& p = (*pairs)[row];
    SpellPair expected;
    if (row >= 1 && row <= pieces.size()) {
      const std::string& line = pieces[row - 1];
      const std::size_t tab = line.find('\t');
      if (tab != std::string::npos && tab > 0)
        expected = SpellPair{line.substr(0, tab), line.substr(tab + 1)};
    }
    if (p.correct != expected.correct || p.misspelt != expected.misspelt)
      return "a spelling pair is not the line it should be";
  }

  const std::vector<std::string> words = loadSpellWords(bytes);
  std::vector<std::string> expectedWords;
  for (const std::string& piece : pieces) expectedWords.push_back(lowerAsciiCopy(piece));
  if (expectedWords.back().empty()) expectedWords.pop_back();
  if (words != expectedWords) return "the spelling words are not the lower-cased lines";
  return nullptr;
}

inline const char* contentInput(std::span<const uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (const char* broken = promptsInput(text)) return broken;
  return textListsInput(text);
}

}  // namespace tavrin::fuzz
