#include "core/list_library.h"

#include <algorithm>
#include <cctype>

#include "core/key_catalogue.h"
#include "core/spelling_lists.h"
#include "core/tutor.h"
#include "core/word_lists.h"
#include "platform/key_codes.h"
#include "platform/resources.h"

namespace tavrin {
namespace {

// The built-in word list has 238 words and the proverb table 121 proverbs; the exams draw from
// these many.
constexpr int kBuiltInWords = 238;
constexpr int kBuiltInProverbs = 121;

}  // namespace

std::string& chosenList(Settings& settings, ListKind kind) {
  switch (kind) {
    case ListKind::kWords:
      return settings.wordsList;
    case ListKind::kSentences:
      return settings.sentencesList;
    case ListKind::kSpelling:
      break;
  }
  return settings.spellingList;
}

namespace {

std::string& titleInUse(ListsInUse& inUse, ListKind kind) {
  switch (kind) {
    case ListKind::kWords:
      return inUse.words;
    case ListKind::kSentences:
      return inUse.sentences;
    case ListKind::kSpelling:
      break;
  }
  return inUse.spelling;
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "The spelling list" and so on, as the learner hears a list named.
std::string kindPhrase(ListKind kind) {
  switch (kind) {
    case ListKind::kWords:
      return "The word list ";
    case ListKind::kSentences:
      return "The sentence list ";
    case ListKind::kSpelling:
      break;
  }
  return "The spelling list ";
}

void tellOnce(Tutor& t, ListKind kind, const std::string& fileName, const std::string& shown,
              const char* what) {
  const std::string key = std::string(listKindName(kind)) + "/" + fileName;
  if (!t.listsToldUnusable.insert(key).second) return;
  t.listNotices.push_back(kindPhrase(kind) + shown + what);
}

bool hasMaterial(const Tutor& t, ListKind kind) {
  switch (kind) {
    case ListKind::kWords:
      return t.material.wordCount > 0;
    case ListKind::kSentences:
      return t.material.proverbCount > 0;
    case ListKind::kSpelling:
      break;
  }
  return !t.material.spellWords.empty();
}

void useBuiltIn(Tutor& t, ListKind kind) {
  switch (kind) {
    case ListKind::kWords:
      t.material.words = loadWordList(textResource("words"));
      t.material.wordCount =
          std::min<int>(kBuiltInWords, static_cast<int>(t.material.words.size()));
      break;
    case ListKind::kSentences:
      loadProverbs(textResource("proverbs"), t.material.proverbs);
      t.material.proverbCount = kBuiltInProverbs;
      break;
    case ListKind::kSpelling:
      loadSpellPairs(textResource("spell1"), t.material.spellPairs);
      t.material.spellMisspellings.clear();
      t.material.spellWords = loadSpellWords(textResource("spell2"));
      break;
  }
}

void useList(Tutor& t, const TeacherList& list) {
  switch (list.kind) {
    case ListKind::kWords:
      t.material.words = list.items;
      t.material.wordCount = static_cast<int>(list.items.size());
      break;
    case ListKind::kSentences:
      t.material.proverbs.assign(list.items.size() + 1, ProverbRow{});
      for (std::size_t i = 0; i < list.items.size(); ++i)
        t.material.proverbs[i + 1].text = list.items[i];
      t.material.proverbCount = static_cast<int>(list.items.size());
      break;
    case ListKind::kSpelling:
      t.material.spellPairs.assign(list.items.size() + 1, SpellPair{});
      t.material.spellMisspellings.assign(list.items.size() + 1, {});
      t.material.spellWords.clear();
      for (std::size_t i = 0; i < list.items.size(); ++i) {
        SpellPair& pair = t.material.spellPairs[i + 1];
        pair.correct = list.items[i];
        t.material.spellMisspellings[i + 1] = list.misspellings[i];
        pair.misspelt = list.misspellings[i].front();
        t.material.spellWords.push_back(lowered(list.items[i]));
      }
      break;
  }
}

}  // namespace

bool canTypeInSentenceExam(const KeyCatalogue& keys, unsigned char character) {
  if (character == ' ') return true;
  const std::string text(1, static_cast<char>(character));
  for (int code = vk::kSpace + 1; code <= vk::kSynTab; ++code) {
    const KeyRecord& r = keys.record(code);
    if (r.caption == text || r.shiftedCaption == text) return true;
  }
  return false;
}

std::vector<const TeacherList*> ListLibrary::usable(ListKind kind) const {
  std::vector<const TeacherList*> out;
  for (const TeacherList& l : lists)
    if (l.kind == kind && l.usable) out.push_back(&l);
  std::stable_sort(out.begin(), out.end(), [](const TeacherList* a, const TeacherList* b) {
    const std::string ta = lowered(a->shownTitle), tb = lowered(b->shownTitle);
    return ta != tb ? ta < tb : a->fileName < b->fileName;
  });
  return out;
}

const TeacherList* ListLibrary::find(ListKind kind, std::string_view fileName) const {
  for (const TeacherList& l : lists)
    if (l.kind == kind && l.fileName == fileName) return &l;
  return nullptr;
}

ListLibrary readListLibrary(const std::vector<ListFile>& files, const KeyCatalogue& keys) {
  ListLibrary library;
  const CanTypeCharacter canType = [&keys](unsigned char c) {
    return canTypeInSentenceExam(keys, c);
  };
  for (const ListFile& f : files) {
    const std::optional<ListKind> kind = listKindOfFile(f.fileName);
    if (!kind) continue;
    TeacherList list = readTeacherList(*kind, f.fileName, f.bytes, canType);
    if (!f.error.empty()) {
      list.usable = false;
      list.problems.insert(list.problems.begin(), ListProblem{0, f.error});
    }
    library.lists.push_back(std::move(list));
  }
  return library;
}

void refreshListLibrary(Tutor& t) {
  if (t.listFiles) t.listLibrary = readListLibrary(t.listFiles->read(), t.keys);
}

void useChosenLists(Tutor& t) {
  Settings& st = t.process.settings;
  for (ListKind kind : kListKinds) {
    const std::string& chosen = chosenList(st, kind);
    const TeacherList* list = chosen.empty() ? nullptr : t.listLibrary.find(kind, chosen);
    std::string& inUse = titleInUse(t.material.listsInUse, kind);
    // The choice stays in the settings: a list on a drive that is not plugged in is used again
    // once it is back.
    if (!chosen.empty() && !list)
      tellOnce(t, kind, chosen, chosen, " could not be found. The built-in list is used.");
    if (list && list->usable) {
      useList(t, *list);
      inUse = list->title;
    } else if (!inUse.empty() || !hasMaterial(t, kind)) {
      useBuiltIn(t, kind);
      inUse.clear();
    }
  }
  for (const TeacherList& l : t.listLibrary.lists)
    if (!l.usable) tellOnce(t, l.kind, l.fileName, l.shownTitle, " could not be used.");
}

std::string examListTitle(const LessonMaterial& material, Section section, Part part) {
  if (part != Part::kExam) return {};
  if (section == Section::kPunctuation) return material.listsInUse.sentences;
  if (section == Section::kLetters || section == Section::kBraille)
    return material.listsInUse.words;
  return {};
}

}  // namespace tavrin
