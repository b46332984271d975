#pragma once
// One engine's own connection to a speech-dispatcher server: its own client, so its own queue.
//
// Every libspeechd call can block for as long as the server takes to answer, and a server
// whose audio output is stuck never reports the end of speech. So all calls run on the
// speaker's worker thread, the owner only queues utterances and waits on their state with a
// deadline, and the worker is left behind (detached) rather than waited for when the owner
// goes away.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tavrin::speechd {

struct SpeakSettings {
  std::string module;
  std::string voice;
  int rate = 0;      // -100..100
  int volume = 100;  // -100..100
  bool important = true;

  bool operator==(const SpeakSettings&) const = default;
};

struct Utterance {
  std::string text;
  SpeakSettings settings;
  std::chrono::steady_clock::time_point deadline;
  // A key's name: held back until the server has finished what came before, so that a later
  // key's name can still drop it.
  bool keyName = false;
  // Written under the speaker's mutex.
  int messageId = -1;
  bool begun = false;
  bool done = false;    // spoken to the end, cancelled by the server, or never sent
  bool reached = true;  // false: the server never took it
};

struct Link;

class Speaker {
 public:
  explicit Speaker(const std::string& socketPath);
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Queues the text; the returned state changes as the server speaks it.
  std::shared_ptr<Utterance> say(std::string text, const SpeakSettings& settings,
                                 std::chrono::steady_clock::time_point deadline,
                                 bool keyName = false);
  // Drops the key names not yet sent to the server: they count as done.
  void dropWaitingKeyNames();
  // Stops what the server is saying for this connection and drops everything queued.
  void cancel();
  struct Progress {
    bool begun = false;
    bool done = false;
    bool reached = true;
    bool abandoned = false;  // the programme is ending: nothing more is waited for
  };
  // Waits until the utterance is done, its deadline has passed or the speaker broke, serving the
  // desktop meanwhile (serveWhileWaiting).
  Progress waitDone(const Utterance& utterance);
  Progress progress(const Utterance& utterance);
  // True once the connection failed or the server stopped answering; nothing more is sent.
  bool broken();
  void markBroken();

 private:
  std::shared_ptr<Link> link_;
};

}  // namespace tavrin::speechd
