#pragma once
// Opening a libspeechd connection, shared by the voice directory and the speaking engine.
#include <libspeechd.h>

#include <string>

namespace tavrin::speechd {

// A threaded connection (events arrive on libspeechd's own thread), or null when no server
// answers. Never starts a server: the learner's screen reader already runs one, and starting
// one with an unknown audio setup can leave speech that never ends. May block while a server
// is slow to answer, so it is only called on the tutor's own background threads.
SPDConnection* openConnection(const std::string& socketPath, const char* connectionName);

// Every background thread that talks to the server calls this first: a server that goes away
// must not end the tutor with SIGPIPE, and its work must not take the processor from the
// learner's keys. Threads libspeechd starts from this thread inherit both.
void prepareBackgroundThread(bool lowPriority);

// True when the text can go on one protocol line: no control characters.
bool isProtocolSafe(const char* text);

}  // namespace tavrin::speechd
