#include "core/result_history.h"

#include <ctime>
#include <optional>

namespace tavrin {

std::string isoUtc(int64_t unixMillis) {
  std::time_t seconds = static_cast<std::time_t>(unixMillis / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

std::string utf8FromTutorText(std::string_view text) {
  // Windows-1252's 0x80..0x9F; the rest of the upper half is Latin-1.
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::string out;
  for (unsigned char c : text) {
    char32_t u = c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

void ResultHistory::attach(HistoryStorage* store, WallClock clock) {
  store_ = store;
  clock_ = std::move(clock);
}

void ResultHistory::noteAnswer(bool firstOfRun, std::string_view expected, std::string_view typed,
                               bool right, int expectedCell) {
  if (!store_) return;
  if (firstOfRun) {
    tally_.clear();
    tallyOrder_.clear();
  }
  if (right) return;
  auto key = std::make_tuple(utf8FromTutorText(expected), utf8FromTutorText(typed), expectedCell);
  if (tally_[key]++ == 0) tallyOrder_.push_back(key);
}

bool ResultHistory::runEnded(const RunOutcome& run, bool reported, const std::string& list) {
  if (!store_) return false;
  RunRecord r;
  if (reported) {
    const int elapsed = run.runSeconds - run.secondsLeft;
    r.started = isoUtc(now() - int64_t{elapsed > 0 ? elapsed : 0} * 1000);
    r.section = run.section;
    r.part = run.part;
    r.runSeconds = run.runSeconds;
    r.answered = run.answered;
    r.right = run.right;
    r.wpm = run.wpm;
    r.accuracy = run.accuracy;
    r.list = list;
    for (const auto& key : tallyOrder_)
      r.mistakes.push_back(
          Mistake{std::get<0>(key), std::get<1>(key), tally_[key], std::get<2>(key)});
  }
  tally_.clear();
  tallyOrder_.clear();
  if (!reported) return false;

  // The best so far: what the file holds and what still waits to be written.
  std::optional<BestRun> best = store_->bestRun(r.section, r.part, r.runSeconds);
  for (const Waiting& w : waiting_) {
    const RunRecord* earlier = std::get_if<RunRecord>(&w);
    if (!earlier || earlier->section != r.section || earlier->part != r.part ||
        earlier->runSeconds != r.runSeconds)
      continue;
    if (!best || earlier->wpm > best->wpm ||
        (earlier->wpm == best->wpm && earlier->accuracy > best->accuracy))
      best = BestRun{earlier->wpm, earlier->accuracy};
  }
  const bool bestYet = best && r.wpm > best->wpm && r.accuracy >= best->accuracy;
  waiting_.push_back(std::move(r));
  writeWaiting();
  return bestYet;
}

void ResultHistory::spellingTestStarted() {
  spelling_ = SpellingRecord{};
  spelling_.started = isoUtc(now());
}

void ResultHistory::noteMissedWord(std::string_view word, std::string_view answer) {
  if (!store_) return;
  spelling_.missed.push_back(MissedWord{utf8FromTutorText(word), utf8FromTutorText(answer)});
}

void ResultHistory::spellingTestEnded(int kind, int right, const std::string& list) {
  if (!store_) return;
  SpellingRecord t = std::move(spelling_);
  spelling_ = SpellingRecord{};
  if (t.started.empty()) t.started = isoUtc(now());
  t.kind = kind;
  t.right = right;
  t.outOf = 10;
  t.list = list;
  waiting_.push_back(std::move(t));
  writeWaiting();
}

void ResultHistory::writeWaiting() {
  bool keptAny = false;
  while (!waiting_.empty()) {
    const Waiting& w = waiting_.front();
    const bool kept = std::holds_alternative<RunRecord>(w)
                          ? store_->keepRun(std::get<RunRecord>(w))
                          : store_->keepSpellingTest(std::get<SpellingRecord>(w));
    if (!kept) break;
    waiting_.pop_front();
    keptAny = true;
  }
  if (keptAny && keptHook_) keptHook_();
}

}  // namespace tavrin
