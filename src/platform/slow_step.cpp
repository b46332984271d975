#include "platform/slow_step.h"

#include <atomic>

namespace tavrin {
namespace {

std::atomic<const char*> gCurrent{nullptr};

}  // namespace

SlowStep::SlowStep(const char* what) : outer_(gCurrent.exchange(what)) {}

SlowStep::~SlowStep() {
  gCurrent = outer_;
}

const char* SlowStep::current() {
  return gCurrent.load();
}

}  // namespace tavrin
