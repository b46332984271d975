#pragma once
// Words and escapes shared by the teacher's report and the CSV export.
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

// "5 Jan 2026 09:15" for "2026-01-05T09:15:00Z"; the text itself when it is not such a time.
// Escaped for HTML, as a collected file may hold anything there.
std::string readableTime(std::string_view iso);
// "5 Jan 2026", escaped for HTML likewise.
std::string readableDate(std::string_view iso);
// The time, appended to `out` (the long tables write thousands).
void appendReadableTime(std::string& out, std::string_view iso);

}  // namespace tavrin::report
