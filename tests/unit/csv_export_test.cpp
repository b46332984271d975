// The CSV's newer columns come after the ones spreadsheets already rely on: the teacher's list
// a result came from, and each key a run asked for with how often it was missed and how quickly
// it was answered. A run kept before keys were counted leaves the column empty.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "history/csv_export.h"

namespace tavrin::report {
namespace {

std::vector<std::string> lines(const std::string& csv) {
  std::vector<std::string> all;
  std::istringstream in(csv);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    all.push_back(l);
  }
  return all;
}

TEST(Csv, TheListAndTheKeysComeLast) {
  LearnerHistory h;
  h.learner = "Amira";
  RunRecord old;
  old.started = "2025-09-01T08:05:00Z";
  old.section = 1;
  old.part = 2;
  old.runSeconds = 60;
  RunRecord counted = old;
  counted.started = "2026-01-05T09:00:00Z";
  counted.list = "Week 3, home row";
  counted.keys = {{"f", 0, 12, 1, 640}, {" ", 0, 9, 0, 210}};
  counted.keysCounted = true;
  h.runs = {old, counted};
  h.spellingTests.push_back({"2026-01-06T10:00:00Z", 1, 9, 10, {}, "Science"});
  const std::vector<std::string> rows = lines(csvExport({h}));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], std::string(kCsvHeaderStart) + ",list,keys");
  EXPECT_EQ(rows[1], "Amira,2025-09-01T08:05:00Z,1,exercise,60,0,0,0,0,,,");
  EXPECT_EQ(rows[2],
            "Amira,2026-01-05T09:00:00Z,1,exercise,60,0,0,0,0,,\"Week 3, home row\","
            "f 12/1 640ms; space 9/0 210ms");
  EXPECT_EQ(rows[3], "Amira,2026-01-06T10:00:00Z,5,right or wrong,,10,9,,90,,Science,");
}

}  // namespace
}  // namespace tavrin::report
