#pragma once
// The lists the tutor's exams and spelling tests draw from: the built-in ones, or the class's
// own lists the learner chose on the settings screen. Lists are found at start-up and whenever
// the settings screen opens; a chosen list that cannot be used gives way to the built-in one,
// and the learner hears once which list could not be used.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/place.h"
#include "core/spelling_lists.h"
#include "core/teacher_lists.h"
#include "core/word_lists.h"
#include "platform/list_files.h"
#include "platform/settings_storage.h"

namespace tavrin {

class KeyCatalogue;

// Whether the sentence exam can ask for a character on this keyboard: the space bar, or a key
// of the exam's range whose caption or shifted caption it is.
bool canTypeInSentenceExam(const KeyCatalogue& keys, unsigned char character);

// Every list found, read for the learner's keyboard.
struct ListLibrary {
  std::vector<TeacherList> lists;

  // The lists of a kind the learner can choose, by shown title (then file name).
  std::vector<const TeacherList*> usable(ListKind kind) const;
  // The list of that kind and file name; nothing when there is none.
  const TeacherList* find(ListKind kind, std::string_view fileName) const;
};

ListLibrary readListLibrary(const std::vector<ListFile>& files, const KeyCatalogue& keys);

// The file name of the list the settings choose for a kind; empty for the built-in list.
std::string& chosenList(Settings& settings, ListKind kind);
const std::string& chosenList(const Settings& settings, ListKind kind);

// The titles (UTF-8) of the class's lists in use; empty for a built-in list.
struct ListsInUse {
  std::string words;
  std::string sentences;
  std::string spelling;
};

// The exams' and spelling tests' material: the built-in lists, or the class's own lists the
// settings choose (useChosenLists).
struct LessonMaterial {
  std::vector<std::string> words;
  int wordCount = 0;  // an exam draws entries 1..wordCount of `words`
  ProverbTable proverbs;
  int proverbCount = 0;  // the sentence exam draws rows 1..proverbCount
  SpellPairs spellPairs;
  // A class's own list may give several misspellings of a row's word (by row; none for the
  // built-in list): each question shows one of them.
  std::vector<std::vector<std::string>> spellMisspellings;
  std::vector<std::string> spellWords;
  ListsInUse listsInUse;
};

// The class's own lists: where they are found, what was found there, and what the learner is
// still to hear about lists that could not be used (each list is told of once).
struct ClassLists {
  ListFiles* files = nullptr;  // none: only the built-in lists are used
  ListLibrary library;
  std::vector<std::string> notices;
  std::set<std::string> toldUnusable;
};

// Finds the lists again (when there is somewhere to look), read for the learner's keyboard.
void refreshListLibrary(ClassLists& lists, const KeyCatalogue& keys);
// Gives the exams and spelling tests the lists the settings choose, the built-in ones where a
// chosen list is missing or cannot be used, and queues (once each) the learner's words about
// each list that could not be used.
void useChosenLists(ClassLists& lists, const Settings& settings, LessonMaterial& material);
// The title of the list the running exam draws from (for the history); empty outside an exam
// or with the built-in lists.
std::string examListTitle(const LessonMaterial& material, Section section, Part part);

}  // namespace tavrin
