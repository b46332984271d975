#include "history/csv_export.h"

#include "history/report_text.h"

namespace tavrin::report {
namespace {

// "f>g 3; j>k 1": what was asked, what was typed, how often.
std::string mistakesText(const RunRecord& run) {
  std::string text;
  for (const Mistake& m : run.mistakes) {
    if (!text.empty()) text += "; ";
    text += m.expected + ">" + m.typed + " " + std::to_string(m.count);
  }
  return text;
}

// "f 12/1 640ms; space 30/0 210ms": asked, missed, median answer time.
std::string keysText(const RunRecord& run) {
  std::string text;
  for (const KeyTally& k : run.keys) {
    if (!text.empty()) text += "; ";
    text += (k.expected == " " ? std::string("space") : k.expected) + " " +
            std::to_string(k.asked) + "/" + std::to_string(k.missed) + " " +
            std::to_string(k.medianMs) + "ms";
  }
  return text;
}

}  // namespace

std::string csvExport(const std::vector<LearnerHistory>& learners) {
  std::string out = std::string(kCsvHeaderStart) + ",list,keys\r\n";
  for (const LearnerHistory& h : learners) {
    const std::string name = csvField(h.learner);
    for (const RunRecord& r : h.runs) {
      out += name + ',' + csvField(r.started) + ',' + std::to_string(r.section) + ',' +
             std::string(partName(r.part)) + ',' + std::to_string(r.runSeconds) + ',' +
             std::to_string(r.answered) + ',' + std::to_string(r.right) + ',' +
             std::to_string(r.wpm) + ',' + std::to_string(r.accuracy) + ',' +
             csvField(mistakesText(r)) + ',' + csvField(r.list) + ',' + csvField(keysText(r)) +
             "\r\n";
    }
    for (const SpellingRecord& t : h.spellingTests) {
      std::string missed;
      for (const MissedWord& w : t.missed) missed += (missed.empty() ? "" : "; ") + w.word;
      const int percent = t.outOf > 0 ? (t.right * 100 + t.outOf / 2) / t.outOf : 0;
      out += name + ',' + csvField(t.started) + ",5," + std::string(spellingKindName(t.kind)) +
             ",," + std::to_string(t.outOf) + ',' + std::to_string(t.right) + ",," +
             std::to_string(percent) + ',' + csvField(missed) + ',' + csvField(t.list) + ",\r\n";
    }
  }
  return out;
}

}  // namespace tavrin::report
