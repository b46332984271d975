#include "core/list_library.h"

#include <algorithm>
#include <cctype>

#include "core/key_catalogue.h"
#include "core/spelling_lists.h"
#include "core/word_lists.h"
#include "platform/key_codes.h"
#include "platform/resources.h"

namespace tavrin {
namespace {

// The built-in word list has 238 words and the proverb table 121 proverbs; the exams draw from
// these many.
constexpr int kBuiltInWords = 238;
constexpr int kBuiltInProverbs = 121;

// The setting that names the chosen list of a kind (const or not, as the settings are).
template <class SettingsType>
auto& chosenListOf(SettingsType& settings, ListKind kind) {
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

}  // namespace

std::string& chosenList(Settings& settings, ListKind kind) {
  return chosenListOf(settings, kind);
}

const std::string& chosenList(const Settings& settings, ListKind kind) {
  return chosenListOf(settings, kind);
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

void tellOnce(ClassLists& lists, ListKind kind, const std::string& fileName,
              const std::string& shown, const char* what) {
  const std::string key = std::string(listKindName(kind)) + "/" + fileName;
  if (!lists.toldUnusable.insert(key).second) return;
  lists.notices.push_back(kindPhrase(kind) + shown + what);
}

bool hasMaterial(const LessonMaterial& material, ListKind kind) {
  switch (kind) {
    case ListKind::kWords:
      return material.wordCount > 0;
    case ListKind::kSentences:
      return material.proverbCount > 0;
    case ListKind::kSpelling:
      break;
  }
  return !material.spellWords.empty();
}

void useBuiltIn(LessonMaterial& material, ListKind kind) {
  switch (kind) {
    case ListKind::kWords:
      material.words = loadWordList(textResource("words"));
      material.wordCount = std::min<int>(kBuiltInWords, static_cast<int>(material.words.size()));
      break;
    case ListKind::kSentences:
      loadProverbs(textResource("proverbs"), material.proverbs);
      material.proverbCount = kBuiltInProverbs;
      break;
    case ListKind::kSpelling:
      loadSpellPairs(textResource("spell1"), material.spellPairs);
      material.spellMisspellings.clear();
      material.spellWords = loadSpellWords(textResource("spell2"));
      break;
  }
}

void useList(LessonMaterial& material, const TeacherList& list) {
  switch (list.kind) {
    case ListKind::kWords:
      material.words = list.items;
      material.wordCount = static_cast<int>(list.items.size());
      break;
    case ListKind::kSentences:
      material.proverbs.assign(list.items.size() + 1, ProverbRow{});
      for (std::size_t i = 0; i < list.items.size(); ++i)
        material.proverbs[i + 1].text = list.items[i];
      material.proverbCount = static_cast<int>(list.items.size());
      break;
    case ListKind::kSpelling:
      material.spellPairs.assign(list.items.size() + 1, SpellPair{});
      material.spellMisspellings.assign(list.items.size() + 1, {});
      material.spellWords.clear();
      for (std::size_t i = 0; i < list.items.size(); ++i) {
        SpellPair& pair = material.spellPairs[i + 1];
        pair.correct = list.items[i];
        material.spellMisspellings[i + 1] = list.misspellings[i];
        pair.misspelt = list.misspellings[i].front();
        material.spellWords.push_back(lowered(list.items[i]));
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

void refreshListLibrary(ClassLists& lists, const KeyCatalogue& keys) {
  if (lists.files) lists.library = readListLibrary(lists.files->read(), keys);
}

void useChosenLists(ClassLists& lists, const Settings& settings, LessonMaterial& material) {
  for (ListKind kind : kListKinds) {
    const std::string& chosen = chosenList(settings, kind);
    const TeacherList* list = chosen.empty() ? nullptr : lists.library.find(kind, chosen);
    std::string& inUse = titleInUse(material.listsInUse, kind);
    // The choice stays in the settings: a list on a drive that is not plugged in is used again
    // once it is back.
    if (!chosen.empty() && !list)
      tellOnce(lists, kind, chosen, chosen, " could not be found. The built-in list is used.");
    if (list && list->usable) {
      useList(material, *list);
      inUse = list->title;
    } else if (!inUse.empty() || !hasMaterial(material, kind)) {
      useBuiltIn(material, kind);
      inUse.clear();
    }
  }
  for (const TeacherList& l : lists.library.lists)
    if (!l.usable) tellOnce(lists, l.kind, l.fileName, l.shownTitle, " could not be used.");
}

std::string examListTitle(const LessonMaterial& material, Section section, Part part) {
  if (part != Part::kExam) return {};
  if (section == Section::kPunctuation) return material.listsInUse.sentences;
  if (section == Section::kLetters || section == Section::kBraille)
    return material.listsInUse.words;
  return {};
}

}  // namespace tavrin
