#pragma once
// Who is learning: when several learners share the computer, the tutor's first words ask, and a
// spoken menu of their names answers (arrows, Enter). "A new learner" takes a name typed letter
// by letter, each letter named, Backspace taking the last one back, Enter keeping it. Once a
// learner is chosen, their settings and history are the tutor's and the welcome follows.
#include <cstdint>

namespace tavrin {

struct Tutor;

// Whether the tutor is to ask who is learning (more than one learner is known).
bool severalLearners(Tutor& tutor);
// Shows the menu of names, none highlighted.
void showLearnerMenu(Tutor& tutor);
// The question, in place of the welcome.
void askWhoIsLearning(Tutor& tutor);
// Every key while the question waits (after F12 and the pause have had their turn).
void learnerChoiceKeyDown(Tutor& tutor, int keyCode, int modifiers);
// A click on line `line` chooses it (the shell follows it with Enter).
void learnerLineClicked(Tutor& tutor, int line);

}  // namespace tavrin
