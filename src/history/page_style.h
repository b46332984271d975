#pragma once
// The style sheet of the teacher's report: large print on screen, no sideways scrolling on a
// phone (wide tables and the keyboard scroll in boxes of their own), pictures whose words are
// never under 12 pixels, and a print layout of a learner to a new page.
namespace tavrin::report {

extern const char* const kPageStyle;

}  // namespace tavrin::report
