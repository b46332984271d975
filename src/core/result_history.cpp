#include "core/result_history.h"

#include <algorithm>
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

void ResultHistory::forgetRun() {
  keys_.clear();
  keyOrder_.clear();
  mistakes_.clear();
  mistakeOrder_.clear();
  askedAt_ = -1;
}

void ResultHistory::runStarted() {
  forgetRun();
}

void ResultHistory::itemAsked() {
  if (store_) askedAt_ = now();
}

ResultHistory::KeyCount& ResultHistory::keyCount(std::string_view expected, int expectedCell) {
  Item item{utf8FromTutorText(expected), expectedCell};
  auto [it, added] = keys_.try_emplace(item);
  if (added) keyOrder_.push_back(std::move(item));
  return it->second;
}

void ResultHistory::noteMistake(const Item& item, std::string_view typed) {
  auto key = std::make_tuple(item.first, utf8FromTutorText(typed), item.second);
  if (mistakes_[key]++ == 0) mistakeOrder_.push_back(key);
}

// The time since the item was asked for (or since the last exam key), held to ten minutes: a
// pause or a break while an item waits says nothing about the key.
void ResultHistory::answerTimeOf(KeyCount& key) {
  if (askedAt_ < 0) return;
  constexpr int64_t kLongestMs = 600000;
  key.answerMs.push_back(static_cast<int>(std::clamp<int64_t>(now() - askedAt_, 0, kLongestMs)));
}

void ResultHistory::noteAnswer(std::string_view expected, std::string_view typed, bool right,
                               int expectedCell) {
  if (!store_) return;
  KeyCount& key = keyCount(expected, expectedCell);
  ++key.asked;
  answerTimeOf(key);
  askedAt_ = -1;
  if (right) return;
  ++key.missed;
  noteMistake({utf8FromTutorText(expected), expectedCell}, typed);
}

void ResultHistory::noteExamKey(std::string_view expected, int expectedCell) {
  if (!store_) return;
  answerTimeOf(keyCount(expected, expectedCell));
  askedAt_ = now();
}

void ResultHistory::noteExamCharacter(std::string_view expected, std::string_view typed,
                                      int expectedCell) {
  if (!store_) return;
  KeyCount& key = keyCount(expected, expectedCell);
  ++key.asked;
  if (typed == expected) return;
  ++key.missed;
  noteMistake({utf8FromTutorText(expected), expectedCell}, typed);
}

namespace {

int median(std::vector<int> values) {
  if (values.empty()) return 0;
  const size_t mid = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
  const int upper = values[mid];
  if (values.size() % 2 == 1) return upper;
  const int lower =
      *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid));
  return static_cast<int>((int64_t{lower} + upper + 1) / 2);
}

}  // namespace

RunVerdict ResultHistory::runEnded(const RunOutcome& run, bool reported, const std::string& list) {
  RunVerdict verdict;
  if (!store_) return verdict;
  if (!reported) {
    forgetRun();
    writeWaiting();
    return verdict;
  }
  RunRecord r;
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
  for (const auto& key : mistakeOrder_)
    r.mistakes.push_back(
        Mistake{std::get<0>(key), std::get<1>(key), mistakes_[key], std::get<2>(key)});
  for (const Item& item : keyOrder_) {
    const KeyCount& k = keys_[item];
    // An exam key typed in the word left unfinished is scored with the next run.
    if (k.asked == 0) continue;
    r.keys.push_back(KeyTally{item.first, item.second, k.asked, k.missed, median(k.answerMs)});
  }
  r.keysCounted = true;
  forgetRun();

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
  verdict.bestYet = best && r.wpm > best->wpm && r.accuracy >= best->accuracy;

  // The target as the teacher set it: reached once, by the first run to meet it.
  if (std::optional<Target> target = store_->target(r.section);
      target && target->reachedAt.empty() && r.wpm >= target->wpm && r.accuracy >= target->accuracy)
    verdict.targetReached = targetsSaid_.insert({r.section, target->setAt}).second;

  waiting_.push_back(std::move(r));
  writeWaiting();
  verdict.notKept = sayNotKept();
  return verdict;
}

void ResultHistory::spellingTestStarted() {
  spelling_ = SpellingRecord{};
  spelling_.started = isoUtc(now());
}

void ResultHistory::noteMissedWord(std::string_view word, std::string_view answer) {
  if (!store_) return;
  spelling_.missed.push_back(MissedWord{utf8FromTutorText(word), utf8FromTutorText(answer)});
}

bool ResultHistory::spellingTestEnded(int kind, int right, const std::string& list) {
  if (!store_) return false;
  SpellingRecord t = std::move(spelling_);
  spelling_ = SpellingRecord{};
  if (t.started.empty()) t.started = isoUtc(now());
  t.kind = kind;
  t.right = right;
  t.outOf = 10;
  t.list = list;
  waiting_.push_back(std::move(t));
  writeWaiting();
  return sayNotKept();
}

size_t ResultHistory::finish() {
  if (!store_) return 0;
  writeWaiting();
  return waiting_.size();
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
  // Once everything is written, a later failure is news again.
  if (waiting_.empty()) notKeptSaid_ = false;
}

bool ResultHistory::sayNotKept() {
  if (waiting_.empty() || notKeptSaid_) return false;
  notKeptSaid_ = true;
  return true;
}

}  // namespace tavrin
