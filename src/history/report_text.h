#pragma once
// Words and escapes shared by the teacher's report and the CSV export.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin::report {

// "Letter keys", "Letters and punctuation", "Shortcuts and other keys", "Braille introduction".
std::string_view sectionName(int section);
// "exercise", "test", "exam", "remedial".
std::string_view partName(int part);
// "right or wrong", "multiple choice", "straight spelling".
std::string_view spellingKindName(int kind);

// Text safe inside HTML elements and quoted attributes.
std::string escapeHtml(std::string_view text);

// One CSV field: quoted when it holds a comma, quote or line break. Text a spreadsheet would
// run as a formula (a leading =, +, -, @, tab or carriage return) gets a leading apostrophe,
// so it is shown as text, and is quoted.
std::string csvField(std::string_view text);

// "1 minute", "3 minutes", "45 seconds".
std::string runLength(int seconds);
// "1 run", "3 runs".
std::string plural(int64_t n, std::string_view one, std::string_view many);
// 12345 as "12,345".
std::string withCommas(int64_t n);

}  // namespace tavrin::report
