#include "history/key_rates.h"

#include <algorithm>

#include "history/keyboard_picture.h"

namespace tavrin::report {
namespace {

// Each run's median time for an item, weighted by how often it was asked in that run.
using Times = std::vector<std::pair<int, int64_t>>;

int weightedMedian(Times times) {
  int64_t total = 0;
  for (const auto& [ms, weight] : times) total += weight;
  if (total == 0) return 0;
  std::sort(times.begin(), times.end());
  int64_t seen = 0;
  for (const auto& [ms, weight] : times)
    if ((seen += weight) * 2 >= total) return ms;
  return times.back().first;
}

struct Tally {
  ItemRate rate;
  Times times;
};

void add(Tally& t, const KeyTally& k) {
  t.rate.asked += k.asked;
  t.rate.missed += k.missed;
  if (k.medianMs > 0 && k.asked > 0) t.times.emplace_back(k.medianMs, k.asked);
}

std::vector<ItemRate> finish(std::map<std::string, Tally>& tallies, int& typical) {
  Times all;
  for (auto& [item, t] : tallies) {
    t.rate.medianMs = weightedMedian(t.times);
    all.insert(all.end(), t.times.begin(), t.times.end());
  }
  typical = weightedMedian(all);
  std::vector<ItemRate> out;
  for (auto& [item, t] : tallies) {
    ItemRate& r = t.rate;
    r.slow = typical > 0 && r.asked >= kSlowAskedAtLeast && r.medianMs * 2 >= typical * 3 &&
             r.medianMs >= typical + 250;
    out.push_back(r);
  }
  return out;
}

}  // namespace

KeyRates keyRates(const std::vector<const RunRecord*>& runs) {
  KeyRates rates;
  std::map<std::string, Tally> keys, cells, onKeyboard;
  auto tallyOf = [&](const std::string& item, int cell) -> Tally& {
    Tally& t = cell > 0 ? cells[item] : keys[item];
    t.rate.item = item;
    t.rate.cell = cell;
    return t;
  };
  for (const RunRecord* r : runs) {
    if (r->keysCounted) {
      ++rates.countedRuns;
      for (const KeyTally& k : r->keys) {
        add(tallyOf(k.expected, k.expectedCell), k);
        if (k.expectedCell > 0) continue;
        if (const std::string key = keyOfItem(k.expected); !key.empty()) {
          Tally& t = onKeyboard[key];
          t.rate.item = key;
          add(t, k);
        }
      }
    } else {
      ++rates.uncountedRuns;
    }
    for (const Mistake& m : r->mistakes) {
      Tally& t = tallyOf(m.expected, m.expectedCell);
      t.rate.mistakes += m.count;
      t.rate.typedInstead[m.typed] += m.count;
      if (m.expectedCell > 0) continue;
      if (const std::string key = keyOfItem(m.expected); !key.empty()) {
        Tally& k = onKeyboard[key];
        k.rate.item = key;
        k.rate.mistakes += m.count;
      }
    }
  }
  rates.keys = finish(keys, rates.typicalKeyMs);
  rates.cells = finish(cells, rates.typicalCellMs);
  int typicalOnKeyboard = 0;
  for (ItemRate& r : finish(onKeyboard, typicalOnKeyboard)) rates.onKeyboard[r.item] = r;
  return rates;
}

}  // namespace tavrin::report
