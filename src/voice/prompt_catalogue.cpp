#include "voice/prompt_catalogue.h"

#include <cstddef>

#include "platform/text_pieces.h"

namespace tavrin {
namespace {

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

}  // namespace

void PromptCatalogue::load(std::string_view bytes) {
  rows_.clear();
  index_.clear();
  forEachPiece(bytes, [&](std::string_view line) {
    if (static_cast<int>(rows_.size()) >= kSlots) return false;
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return true;  // blank or comment-like line: not a row
    std::string_view rest = line.substr(tab + 1);
    std::size_t tab2 = rest.find('\t');
    rows_.push_back(Row{std::string(line.substr(0, tab)), std::string(rest.substr(0, tab2))});
    return true;
  });
  // Later rows overwrite earlier ones, which keeps the "last match wins" rule of a full scan.
  index_.reserve(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    index_.insert_or_assign(lowerAscii(rows_[i].key), static_cast<int>(i));
  }
}

std::string_view PromptCatalogue::lookup(std::string_view key) const {
  std::string target = lowerAscii(key);
  target += ".wav";
  auto it = index_.find(target);
  if (it == index_.end()) return {};
  return rows_[static_cast<std::size_t>(it->second)].text;
}

std::string_view PromptCatalogue::keyAt(int slot) const {
  if (slot < 1 || slot > rowCount()) return {};
  return rows_[static_cast<std::size_t>(slot - 1)].key;
}

std::string_view PromptCatalogue::textAt(int slot) const {
  if (slot < 1 || slot > rowCount()) return {};
  return rows_[static_cast<std::size_t>(slot - 1)].text;
}

}  // namespace tavrin
