#pragma once
// The voices a speech-dispatcher server offers, found on a background thread.
//
// Listing is slow: Debian's espeak-ng module offers every language with every variant (about
// 13,000 voices), and the server and libspeechd take several seconds to hand them over, during
// which the server (and so the learner's screen reader) answers nobody else. So the list found
// is kept in a small cache file with the server's module names: while the server offers the
// same modules and the cache is less than a day old, the cache is the list; otherwise the
// cached list is offered at once and the fresh one replaces it when it is ready. Only the
// first question, "is a server there at all?", is waited for, and only for a moment: a
// running server answers in milliseconds, and a missing one fails at once.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

struct SpeechdOptions {
  // The server's unix socket; empty for the learner's own server (SPEECHD_ADDRESS or the
  // per-user default socket).
  std::string socketPath;
  // Where the list found last time is kept; empty for no cache.
  std::string cachePath;
  // How long the first read of the voice list waits for the server to answer at all.
  std::chrono::milliseconds patience{500};
  // False: offer no server voices and never connect.
  bool enabled = true;
};

// The learner's own server: SPEECHD_ADDRESS or the default socket, the cache in
// $XDG_CACHE_HOME/tavrin (or ~/.cache/tavrin). TAVRIN_SPEECHD=off leaves the server alone.
SpeechdOptions defaultSpeechdOptions();

struct SpeechdVoice {
  std::string module;  // the output module, e.g. "espeak-ng"
  std::string name;    // what SET SYNTHESIS_VOICE takes, e.g. "English (Great Britain)"

  std::string description() const { return module + ": " + name; }
  bool operator==(const SpeechdVoice&) const = default;
};

using SpeechdVoiceList = std::vector<SpeechdVoice>;

// At most this many server voices are offered: the learner steps through them by ear.
inline constexpr size_t kMaxServerVoices = 100;

// One module's voices as the server lists them.
struct SpeechdListedVoice {
  std::string name;
  std::string language;
  std::string variant;
};
struct SpeechdModuleVoices {
  std::string module;
  std::vector<SpeechdListedVoice> voices;
};

// The English voices, in the order offered: every module's own voices first (in the server's
// module order), then the variants some modules add ("English (Great Britain)+Annie"); names
// that would break the protocol (control characters) are left out; at most kMaxServerVoices.
SpeechdVoiceList chooseServerVoices(const std::vector<SpeechdModuleVoices>& modules);

// What the cache file keeps: the server's output modules and the voices chosen from them.
struct SpeechdVoiceCache {
  std::vector<std::string> modules;
  SpeechdVoiceList voices;
  bool operator==(const SpeechdVoiceCache&) const = default;
};

// The cache file's text, and reading it back; anything malformed reads as no cache.
std::string formatVoiceCache(const SpeechdVoiceCache& cache);
std::optional<SpeechdVoiceCache> parseVoiceCache(std::string_view text);

// A cache older than this is checked against the server even when the modules are the same.
inline constexpr std::chrono::hours kVoiceCacheLifetime{24};

class SpeechdDirectory : public std::enable_shared_from_this<SpeechdDirectory> {
 public:
  // One directory per server and cache for the life of the process, so every screen's engine
  // sees the same list.
  static std::shared_ptr<SpeechdDirectory> get(const SpeechdOptions& options);

  explicit SpeechdDirectory(SpeechdOptions options);
  SpeechdDirectory(const SpeechdDirectory&) = delete;
  SpeechdDirectory& operator=(const SpeechdDirectory&) = delete;

  // Starts looking for the server unless it was found already or is being looked for; a server
  // that was not there before is looked for again (the learner may have started one since).
  void refresh();

  // The server voices offered now. Waits, at most until `patience` after the last refresh, for
  // the server to answer; empty when no server answered.
  std::shared_ptr<const SpeechdVoiceList> voices();

  // True once the list is settled: read from the server, or a young cache it still matches
  // (tests and tools).
  bool listed();

  const SpeechdOptions& options() const { return options_; }

 private:
  enum class State { kIdle, kConnecting, kListing, kListed, kNoServer };

  void discover();
  void publish(State state, std::shared_ptr<const SpeechdVoiceList> voices);
  // The cache, and whether it is younger than kVoiceCacheLifetime.
  std::optional<SpeechdVoiceCache> readCache(bool* young) const;
  void writeCache(const SpeechdVoiceCache& cache) const;

  const SpeechdOptions options_;
  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::kIdle;
  std::chrono::steady_clock::time_point askedAt_;
  std::shared_ptr<const SpeechdVoiceList> voices_;
};

}  // namespace tavrin
