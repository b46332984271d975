#include "cli/list_check.h"

#include <map>

#include "core/key_catalogue.h"
#include "core/list_library.h"
#include "core/result_history.h"
#include "core/teacher_lists.h"
#include "platform/posix/posix_list_folders.h"

namespace tavrin {
namespace {

// A list's problems as each keyboard sees it: a sentence may use a character one layout has
// and the other lacks (the pound sign of a United Kingdom keyboard).
struct LayoutReading {
  const char* name;
  TeacherList list;
};

std::string itemsNoun(ListKind kind, std::size_t n) {
  std::string noun = kind == ListKind::kSentences ? "sentence"
                     : kind == ListKind::kWords   ? "word"
                                                  : "spelling word";
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

}  // namespace

int checkLists(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  if (files.empty()) {
    err << "tavrin: --check-list needs a .words, .sentences or .spelling file\n";
    return 2;
  }
  int status = 0;
  for (const std::string& path : files) {
    const ListFile file = PosixListFolders::readOne(path);
    const std::optional<ListKind> kind = listKindOfFile(file.fileName);
    if (!kind) {
      err << "tavrin: " << path << " is not a list: its name must end in .words, .sentences "
          << "or .spelling\n";
      return 2;
    }
    if (!file.error.empty()) {
      out << path << ": cannot be read: " << file.error << '\n';
      status = 1;
      continue;
    }
    KeyCatalogue uk, us;
    uk.build(KeyboardLayout::kUnitedKingdom);
    us.build(KeyboardLayout::kUnitedStates);
    LayoutReading readings[] = {
        {"a United Kingdom",
         readTeacherList(*kind, file.fileName, file.bytes,
                         [&uk](unsigned char c) { return canTypeInSentenceExam(uk, c); })},
        {"a United States",
         readTeacherList(*kind, file.fileName, file.bytes,
                         [&us](unsigned char c) { return canTypeInSentenceExam(us, c); })}};
    const TeacherList& list = readings[0].list;
    out << path << ": \"" << list.title << "\", " << itemsNoun(*kind, list.items.size());
    if (readings[1].list.items.size() != list.items.size())
      out << " (" << readings[1].list.items.size() << " on a United States keyboard)";
    out << '\n';
    // Each problem once, with the keyboard named when only one of them has it.
    std::map<std::pair<int, std::string>, int> seen;
    for (int r = 0; r < 2; ++r)
      for (const ListProblem& p : readings[r].list.problems) ++seen[{p.line, p.text}];
    for (int r = 0; r < 2; ++r) {
      for (const ListProblem& p : readings[r].list.problems) {
        auto it = seen.find({p.line, p.text});
        if (it == seen.end()) continue;
        const bool both = it->second > 1;
        seen.erase(it);
        status = 1;
        out << "  " << (p.line > 0 ? "line " + std::to_string(p.line) : std::string("the list"))
            << ": " << p.text;
        if (!both) out << " (on " << readings[r].name << " keyboard)";
        out << '\n';
      }
    }
    if (!list.usable || !readings[1].list.usable) {
      out << "  this list cannot be used"
          << (list.usable != readings[1].list.usable
                  ? std::string(" on ") + readings[list.usable ? 1 : 0].name + " keyboard"
                  : std::string())
          << "; the built-in list is used instead\n";
    }
    for (std::size_t i = 0; i < list.madeMisspellings.size(); ++i) {
      if (!list.madeMisspellings[i]) continue;
      out << "  line " << list.itemLines[i] << ": no wrong spelling given; the tests show";
      const std::vector<std::string>& made = list.misspellings[i];
      for (std::size_t m = 0; m < made.size(); ++m)
        out << (m == 0                 ? " "
                : m + 1 == made.size() ? " or "
                                       : ", ")
            << '"' << utf8FromTutorText(made[m]) << '"';
      out << '\n';
    }
  }
  return status;
}

}  // namespace tavrin
