#pragma once
// Steps of the event thread that wait on the world outside (the display server, a disk), named
// while they run, so that whatever has to end a tutor held up by one can say what held it.
namespace tavrin {

class SlowStep {
 public:
  // `what` names what is waited on, in the learner's words ("the display"); it must live for
  // the life of the process (a string literal).
  explicit SlowStep(const char* what);
  ~SlowStep();
  SlowStep(const SlowStep&) = delete;
  SlowStep& operator=(const SlowStep&) = delete;

  // The innermost step in progress on any thread, or nullptr.
  static const char* current();

 private:
  const char* outer_;
};

}  // namespace tavrin
