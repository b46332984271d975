#include "core/teacher_lists.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <utility>

namespace tavrin {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

bool isVowel(char c) {
  return std::string_view("aeiou").find(c) != std::string_view::npos;
}

// The lines of a text: a line ends at LF, CR LF or a lone CR.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// The line without its comment: "#" at its start or after a blank begins one.
std::string_view withoutComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) return line.substr(0, i);
  return line;
}

// Decodes one UTF-8 character at `i`; nothing for a malformed one (overlong, surrogate, beyond
// U+10FFFF, cut short).
std::optional<char32_t> decodeAt(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  char32_t u = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, u = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, u = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, u = b0 & 0x07;
  } else {
    return std::nullopt;
  }
  if (i + static_cast<std::size_t>(extra) >= s.size()) return std::nullopt;
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    u = (u << 6) | (b & 0x3F);
  }
  static constexpr std::array<char32_t, 4> kSmallest = {0, 0x80, 0x800, 0x10000};
  if (u < kSmallest[static_cast<std::size_t>(extra)] || u > 0x10FFFF ||
      (u >= 0xD800 && u <= 0xDFFF))
    return std::nullopt;
  i += static_cast<std::size_t>(extra) + 1;
  return u;
}

// The keyboard's own character for a typographic one; the character itself otherwise.
std::string_view plainFormOf(char32_t u) {
  switch (u) {
    case 0x2018:
    case 0x2019:
    case 0x201B:
    case 0x2032:
      return "'";
    case 0x201C:
    case 0x201D:
    case 0x201F:
    case 0x2033:
      return "\"";
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2212:
      return "-";
    case 0x2026:
      return "...";
    case 0x00A0:
      return " ";
    default:
      return {};
  }
}

// "é" (for the teacher): the character itself, quoted.
std::string quoted(std::string_view utf8Character) {
  return "\"" + std::string(utf8Character) + "\"";
}

// The first character of `utf8` that is not Latin-1 or that `allowed` refuses, as UTF-8.
std::optional<std::string> firstRefused(std::string_view utf8,
                                        const std::function<bool(unsigned char)>& allowed) {
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const std::optional<char32_t> u = decodeAt(utf8, i);
    if (!u) return std::string(utf8.substr(start, 1));
    std::string_view plain = plainFormOf(*u);
    if (!plain.empty()) {
      for (char c : plain)
        if (!allowed(static_cast<unsigned char>(c)))
          return std::string(utf8.substr(start, i - start));
      continue;
    }
    if (*u > 0xFF || !allowed(static_cast<unsigned char>(*u)))
      return std::string(utf8.substr(start, i - start));
  }
  return std::nullopt;
}

std::size_t characterCount(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// The file name without its extension, for a list without a title.
std::string titleFromFileName(std::string_view fileName) {
  const std::size_t slash = fileName.rfind('/');
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const std::size_t dot = fileName.rfind('.');
  if (dot != std::string_view::npos && dot > 0) fileName = fileName.substr(0, dot);
  return std::string(fileName);
}

}  // namespace

std::string shownTutorText(std::string_view utf8) {
  if (auto t = tutorTextFromUtf8(utf8)) return *t;
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> u = decodeAt(utf8, i);
    if (!u) {
      ++i;
      out += '?';
      continue;
    }
    std::string_view plain = plainFormOf(*u);
    if (!plain.empty())
      out += plain;
    else
      out += *u <= 0xFF && *u >= 0x20 ? static_cast<char>(*u) : '?';
  }
  return out;
}

namespace {

// One word of letters A to Z: nothing, or why not.
std::optional<std::string> letterProblem(std::string_view word, std::size_t most,
                                         std::string_view what) {
  if (word.find_first_of(" \t") != std::string_view::npos)
    return "more than one word: give one " + std::string(what) + " a line";
  if (auto c = firstRefused(word, [](unsigned char ch) { return isAsciiLetter(char(ch)); }))
    return quoted(*c) + " cannot be typed here: only the letters A to Z can";
  if (word.size() < 2) return "too short: a " + std::string(what) + " has at least 2 letters";
  if (word.size() > most)
    return "too long: a " + std::string(what) + " has at most " + std::to_string(most) + " letters";
  return std::nullopt;
}

std::string kindItemName(ListKind kind) {
  switch (kind) {
    case ListKind::kWords:
      return "words";
    case ListKind::kSentences:
      return "sentences";
    case ListKind::kSpelling:
      return "spelling words";
  }
  return "items";
}

// Replaces `from` at the end of `w` by `to`; nothing when `w` does not end so.
std::optional<std::string> swapEnding(const std::string& w, std::string_view from,
                                      std::string_view to) {
  if (w.size() <= from.size() + 1 || !w.ends_with(from)) return std::nullopt;
  return w.substr(0, w.size() - from.size()) + std::string(to);
}

}  // namespace

std::string_view listKindName(ListKind kind) {
  switch (kind) {
    case ListKind::kWords:
      return "words";
    case ListKind::kSentences:
      return "sentences";
    case ListKind::kSpelling:
      return "spelling";
  }
  return {};
}

std::string_view listKindCaption(ListKind kind) {
  switch (kind) {
    case ListKind::kWords:
      return "Words";
    case ListKind::kSentences:
      return "Sentences";
    case ListKind::kSpelling:
      return "Spelling";
  }
  return {};
}

std::optional<ListKind> listKindOfFile(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string extension = lowered(fileName.substr(dot + 1));
  for (ListKind kind : kListKinds)
    if (extension == listKindName(kind)) return kind;
  return std::nullopt;
}

std::size_t fewestItems(ListKind kind) {
  switch (kind) {
    case ListKind::kWords:
      return 5;
    case ListKind::kSentences:
      return 3;
    case ListKind::kSpelling:
      return 10;
  }
  return 1;
}

bool isUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '\0' || !decodeAt(bytes, i)) return false;
  }
  return true;
}

std::optional<std::string> tutorTextFromUtf8(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> u = decodeAt(utf8, i);
    if (!u) return std::nullopt;
    std::string_view plain = plainFormOf(*u);
    if (!plain.empty()) {
      out += plain;
      continue;
    }
    if (*u > 0xFF) return std::nullopt;
    out += static_cast<char>(*u);
  }
  return out;
}

std::vector<std::string> plausibleMisspellings(std::string_view word,
                                               const std::vector<std::string>& avoid) {
  const std::string w = lowered(word);
  std::vector<std::string> candidates;
  if (w.empty()) return {};
  auto add = [&](std::optional<std::string> c) {
    if (c) candidates.push_back(std::move(*c));
  };
  // Endings that sound alike.
  static constexpr std::pair<std::string_view, std::string_view> kEndings[] = {
      {"able", "ible"}, {"ible", "able"}, {"ance", "ence"}, {"ence", "ance"},
      {"ant", "ent"},   {"ent", "ant"},   {"ary", "ery"},   {"ery", "ary"},
      {"re", "er"},     {"ise", "ize"},   {"ize", "ise"},   {"ful", "full"}};
  for (const auto& [from, to] : kEndings) add(swapEnding(w, from, to));
  // ie and ei.
  if (std::size_t p = w.find("ie", 1); p != std::string::npos)
    add(w.substr(0, p) + "ei" + w.substr(p + 2));
  if (std::size_t p = w.find("ei", 1); p != std::string::npos)
    add(w.substr(0, p) + "ie" + w.substr(p + 2));
  // A double letter made single, the last first (accommodation, embarrass).
  for (std::size_t i = w.size() - 1; i >= 1 && i < w.size(); --i)
    if (w[i] == w[i - 1]) add(w.substr(0, i) + w.substr(i + 1));
  // A single consonant after a vowel doubled (not h, j, q, w, x or y, which are never doubled).
  for (std::size_t i = 1; i + 1 < w.size(); ++i) {
    const char c = w[i];
    if (isVowel(c) || std::string_view("hjqwxy").find(c) != std::string_view::npos) continue;
    if (!isVowel(w[i - 1]) || w[i + 1] == c) continue;
    add(w.substr(0, i + 1) + c + w.substr(i + 1));
    break;
  }
  // A vowel in the middle changed to one that sounds alike there.
  for (std::size_t i = w.size() >= 2 ? w.size() - 2 : 0; i >= 1 && i < w.size(); --i) {
    static constexpr std::string_view kFrom = "aeiou", kTo = "aieuo";
    const std::size_t v = kFrom.find(w[i]);
    if (v == std::string_view::npos) continue;
    std::string c = w;
    c[i] = kTo[v] == w[i] ? 'e' : kTo[v];
    if (c[i] == w[i]) c[i] = 'a';
    add(c);
    break;
  }
  // A silent h dropped (rhythm, ghost, what).
  for (std::size_t i = 1; i < w.size(); ++i)
    if (w[i] == 'h' && std::string_view("cgrw").find(w[i - 1]) != std::string_view::npos &&
        w[i - 1] != 'c') {
      add(w.substr(0, i) + w.substr(i + 1));
      break;
    }
  // Two letters in the middle swapped.
  if (w.size() >= 3) {
    const std::size_t k = w.size() / 2;
    if (k + 1 < w.size() && w[k] != w[k + 1]) {
      std::string c = w;
      std::swap(c[k], c[k + 1]);
      add(c);
    }
  } else if (w.size() == 2 && w[0] != w[1]) {
    add(std::string{w[1], w[0]});
  }

  std::set<std::string> refused;
  refused.insert(w);
  for (const std::string& a : avoid) refused.insert(lowered(a));
  std::vector<std::string> out;
  for (std::string& c : candidates) {
    if (c.empty() || c.size() > kMaxSpellingLetters || refused.contains(c)) continue;
    refused.insert(c);
    // The word's own capital stays ("February" gives "Febuary").
    if (!word.empty() && word[0] >= 'A' && word[0] <= 'Z') c[0] = static_cast<char>(c[0] - 32);
    out.push_back(std::move(c));
    if (out.size() == 3) break;
  }
  return out;
}

TeacherList readTeacherList(ListKind kind, std::string_view fileName, std::string_view bytes,
                            const CanTypeCharacter& canType) {
  TeacherList list;
  list.kind = kind;
  list.fileName = std::string(fileName);
  list.title = titleFromFileName(fileName);
  auto problem = [&list](int line, std::string text) {
    list.problems.push_back(ListProblem{line, std::move(text)});
  };
  const auto finish = [&list, kind, &problem]() {
    if (list.items.size() < fewestItems(kind)) {
      problem(0, "only " + std::to_string(list.items.size()) + " " + kindItemName(kind) +
                     " can be used; a list needs at least " + std::to_string(fewestItems(kind)));
      list.usable = false;
    } else {
      list.usable = true;
    }
    list.shownTitle = shownTutorText(list.title);
    return list;
  };

  if (bytes.size() > kMaxListFileBytes) {
    problem(0, "the file is larger than 1 MiB");
    return finish();
  }
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
      bytes.find('\0') != std::string_view::npos) {
    problem(0, "the file is not UTF-8 text (save it as UTF-8)");
    return finish();
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);

  std::set<std::string> seen;  // items so far, lower-cased
  bool beforeFirstItem = true;
  const std::vector<std::string_view> lines = linesOf(bytes);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const int lineNumber = static_cast<int>(n) + 1;
    std::string_view line = trimmed(withoutComment(lines[n]));
    if (line.empty()) continue;
    if (!isUtf8(line)) {
      problem(lineNumber, "not UTF-8 text (save the file as UTF-8)");
      continue;
    }
    if (beforeFirstItem && line.size() >= 6 && lowered(line.substr(0, 6)) == "title:") {
      beforeFirstItem = false;
      const std::string_view title = trimmed(line.substr(6));
      if (title.empty())
        problem(lineNumber, "the title is empty; the file name is used");
      else if (characterCount(title) > kMaxTitleCharacters)
        problem(lineNumber, "the title is longer than " + std::to_string(kMaxTitleCharacters) +
                                " characters; the file name is used");
      else
        list.title = std::string(title);
      continue;
    }
    beforeFirstItem = false;
    if (list.items.size() >= kMaxListItems) {
      problem(lineNumber, "a list holds at most " + std::to_string(kMaxListItems) + " " +
                              kindItemName(kind) + "; the rest are left out");
      break;
    }

    if (kind == ListKind::kSentences) {
      // Blanks inside a sentence count as one space: the exam splits its words at single
      // spaces.
      std::string sentence;
      for (char c : line) {
        if (isBlank(c)) {
          if (!sentence.empty() && sentence.back() != ' ') sentence += ' ';
        } else {
          sentence += c;
        }
      }
      if (auto c = firstRefused(sentence, [&canType](unsigned char ch) {
            return ch == ' ' || (canType && canType(ch));
          })) {
        problem(lineNumber, quoted(*c) + " cannot be typed on this keyboard");
        continue;
      }
      const std::string text = *tutorTextFromUtf8(sentence);
      if (text.size() > kMaxSentenceCharacters) {
        problem(lineNumber, "too long: a sentence has at most " +
                                std::to_string(kMaxSentenceCharacters) + " characters");
        continue;
      }
      if (!seen.insert(text).second) {
        problem(lineNumber, "this sentence is in the list already");
        continue;
      }
      list.items.push_back(text);
      list.itemLines.push_back(lineNumber);
      continue;
    }

    std::string_view word = line;
    std::vector<std::string_view> wrong;
    if (kind == ListKind::kSpelling) {
      const std::size_t bar = line.find('|');
      word = trimmed(line.substr(0, bar));
      for (std::size_t at = bar; at != std::string_view::npos;) {
        const std::size_t next = line.find('|', at + 1);
        wrong.push_back(trimmed(line.substr(
            at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1)));
        at = next;
      }
    }
    if (word.empty()) {
      problem(lineNumber, "there is no word before the |");
      continue;
    }
    const std::size_t most = kind == ListKind::kWords ? kMaxWordLetters : kMaxSpellingLetters;
    if (auto why = letterProblem(word, most, "word")) {
      problem(lineNumber, *why);
      continue;
    }
    const std::string item = kind == ListKind::kWords ? lowered(word) : std::string(word);
    if (!seen.insert(lowered(item)).second) {
      problem(lineNumber, "this word is in the list already");
      continue;
    }
    if (kind == ListKind::kWords) {
      list.items.push_back(item);
      list.itemLines.push_back(lineNumber);
      continue;
    }
    std::vector<std::string> misspellings;
    for (std::string_view m : wrong) {
      if (m.empty()) continue;
      if (auto why = letterProblem(m, kMaxSpellingLetters, "wrong spelling")) {
        problem(lineNumber, "the wrong spelling " + quoted(m) + " is left out: " + *why);
        continue;
      }
      if (lowered(m) == lowered(item)) {
        problem(lineNumber, "the wrong spelling " + quoted(m) + " is the word itself");
        continue;
      }
      if (std::find(misspellings.begin(), misspellings.end(), std::string(m)) == misspellings.end())
        misspellings.emplace_back(m);
    }
    const bool made = misspellings.empty();
    if (made) misspellings = plausibleMisspellings(item);
    if (misspellings.empty()) {
      problem(lineNumber, "no wrong spelling could be made: give one after a |");
      continue;
    }
    list.items.push_back(item);
    list.misspellings.push_back(std::move(misspellings));
    list.madeMisspellings.push_back(made);
    list.itemLines.push_back(lineNumber);
  }
  // A made wrong spelling is never another word of the same list.
  for (std::size_t i = 0; i < list.misspellings.size(); ++i) {
    if (!list.madeMisspellings[i]) continue;
    std::vector<std::string> apart = plausibleMisspellings(list.items[i], list.items);
    if (!apart.empty()) list.misspellings[i] = std::move(apart);
  }
  return finish();
}

}  // namespace tavrin
