#pragma once
// The spelling section: its menu and the three kinds of test (right or wrong, multiple choice,
// straight spelling), each of ten questions.
#include <cstdint>
#include <string_view>

namespace tavrin {

struct Tutor;

// Shows the spelling menu with no line highlighted and starts a fresh list of asked words.
void showSpellingSection(Tutor& tutor);
// Every key of the spelling section once the dispatcher has had its turn: the menu keys, then
// during a test the answer keys, Enter, Esc and the straight spelling test's typing.
void spellingKeyDown(Tutor& tutor, int keyCode, int modifiers);
// Spells the word aloud letter by letter in capitals ("C, A, T"); nothing for an empty word.
// Synchronous when `syncSpeech` is above 0.
void spellOut(Tutor& tutor, std::string_view word);

}  // namespace tavrin
