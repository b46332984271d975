#include "platform/waiting.h"

#include <utility>

namespace tavrin {
namespace {

thread_local std::function<bool()> tServer;
thread_local bool tServing = false;

}  // namespace

void setWaitServer(std::function<bool()> serve) {
  tServer = std::move(serve);
}

bool serveWhileWaiting() {
  if (!tServer || tServing) return true;
  struct Serving {
    Serving() { tServing = true; }
    ~Serving() { tServing = false; }
  } serving;
  return tServer();
}

}  // namespace tavrin
