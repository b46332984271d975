#include "platform/speechd/speechd_voices.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/speechd/speechd_connection.h"
#include "platform/speechd/speechd_library.h"

namespace tavrin {
namespace {

constexpr std::string_view kCacheHeader = "tavrin speech-dispatcher voices 1";
// A cache is a few kilobytes; anything much larger is not ours.
constexpr std::uintmax_t kMaxCacheBytes = std::uintmax_t{64} * 1024;

bool isEnglish(std::string_view language) {
  return language == "en" || language.starts_with("en-") || language.starts_with("en_");
}

// espeak-ng lists each voice again with every variant, named "<voice>+<variant>".
bool isVariant(const SpeechdListedVoice& voice) {
  if (voice.variant.empty() || voice.variant == "none") return false;
  return voice.name.ends_with("+" + voice.variant);
}

std::string textOrEmpty(const char* text) {
  return text ? std::string(text) : std::string();
}

}  // namespace

SpeechdOptions defaultSpeechdOptions() {
  SpeechdOptions options;
  if (const char* use = std::getenv("TAVRIN_SPEECHD"); use && std::string_view(use) == "off") {
    options.enabled = false;
  }
  std::filesystem::path cache;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') {
    cache = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    cache = std::filesystem::path(home) / ".cache";
  }
  if (!cache.empty()) options.cachePath = (cache / "tavrin" / "speech-dispatcher-voices").string();
  return options;
}

SpeechdVoiceList chooseServerVoices(const std::vector<SpeechdModuleVoices>& modules) {
  SpeechdVoiceList chosen;
  for (bool variants : {false, true}) {
    for (const SpeechdModuleVoices& module : modules) {
      if (!speechd::isProtocolSafe(module.module.c_str())) continue;
      for (const SpeechdListedVoice& voice : module.voices) {
        if (chosen.size() == kMaxServerVoices) return chosen;
        if (isVariant(voice) != variants || !isEnglish(voice.language)) continue;
        if (!speechd::isProtocolSafe(voice.name.c_str())) continue;
        chosen.push_back({module.module, voice.name});
      }
    }
  }
  return chosen;
}

std::string formatVoiceCache(const SpeechdVoiceCache& cache) {
  std::string text(kCacheHeader);
  text += '\n';
  for (const std::string& module : cache.modules) text += module + '\t';
  text += '\n';
  for (const SpeechdVoice& voice : cache.voices) text += voice.module + '\t' + voice.name + '\n';
  return text;
}

std::optional<SpeechdVoiceCache> parseVoiceCache(std::string_view text) {
  auto nextLine = [&text]() -> std::optional<std::string_view> {
    const size_t end = text.find('\n');
    // A last line without its newline was cut short while being written.
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return line;
  };
  const auto header = nextLine();
  if (!header || *header != kCacheHeader) return std::nullopt;
  const auto moduleLine = nextLine();
  if (!moduleLine) return std::nullopt;

  SpeechdVoiceCache cache;
  for (std::string_view modules = *moduleLine; !modules.empty();) {
    const size_t tab = modules.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    cache.modules.emplace_back(modules.substr(0, tab));
    if (!speechd::isProtocolSafe(cache.modules.back().c_str())) return std::nullopt;
    modules.remove_prefix(tab + 1);
  }
  while (!text.empty()) {
    const auto line = nextLine();
    if (!line) return std::nullopt;
    const size_t tab = line->find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    SpeechdVoice voice{std::string(line->substr(0, tab)), std::string(line->substr(tab + 1))};
    if (!speechd::isProtocolSafe(voice.module.c_str()) ||
        !speechd::isProtocolSafe(voice.name.c_str()) || cache.voices.size() == kMaxServerVoices) {
      return std::nullopt;
    }
    cache.voices.push_back(std::move(voice));
  }
  return cache;
}

std::shared_ptr<SpeechdDirectory> SpeechdDirectory::get(const SpeechdOptions& options) {
  static std::mutex mutex;
  static auto* directories =
      new std::map<std::pair<std::string, std::string>, std::shared_ptr<SpeechdDirectory>>();
  std::lock_guard lock(mutex);
  auto& directory = (*directories)[{options.socketPath, options.cachePath}];
  if (!directory) directory = std::make_shared<SpeechdDirectory>(options);
  return directory;
}

SpeechdDirectory::SpeechdDirectory(SpeechdOptions options)
    : options_(std::move(options)), voices_(std::make_shared<const SpeechdVoiceList>()) {}

void SpeechdDirectory::refresh() {
  if (!options_.enabled) return;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::kIdle && state_ != State::kNoServer) return;
    state_ = State::kConnecting;
    askedAt_ = std::chrono::steady_clock::now();
  }
  // Detached: a server that stops answering must not hold up the tutor, even at exit.
  std::thread([self = shared_from_this()] { self->discover(); }).detach();
}

std::shared_ptr<const SpeechdVoiceList> SpeechdDirectory::voices() {
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, askedAt_ + options_.patience,
                      [&] { return state_ != State::kConnecting; });
  return voices_;
}

bool SpeechdDirectory::listed() {
  std::lock_guard lock(mutex_);
  return state_ == State::kListed;
}

void SpeechdDirectory::publish(State state, std::shared_ptr<const SpeechdVoiceList> voices) {
  {
    std::lock_guard lock(mutex_);
    state_ = state;
    voices_ = std::move(voices);
  }
  changed_.notify_all();
}

void SpeechdDirectory::discover() {
  speechd::prepareBackgroundThread(/*lowPriority=*/true);
  SPDConnection* connection = speechd::openConnection(options_.socketPath, "voices");
  if (connection == nullptr) {
    publish(State::kNoServer, std::make_shared<const SpeechdVoiceList>());
    return;
  }
  // Loaded: a connection was made through it.
  const speechd::SpeechdLibrary* spd = speechd::library();
  std::vector<std::string> modules;
  char** names = spd->listModules(connection);
  const bool answeredModules = names != nullptr;
  for (size_t m = 0; names != nullptr && names[m] != nullptr; ++m) {
    if (speechd::isProtocolSafe(names[m])) modules.emplace_back(names[m]);
  }
  if (answeredModules) spd->freeModules(names);

  bool young = false;
  const std::optional<SpeechdVoiceCache> cached =
      answeredModules ? readCache(&young) : std::nullopt;
  if (cached && young && cached->modules == modules) {
    spd->close(connection);
    publish(State::kListed, std::make_shared<const SpeechdVoiceList>(cached->voices));
    return;
  }
  publish(State::kListing,
          std::make_shared<const SpeechdVoiceList>(cached ? cached->voices : SpeechdVoiceList{}));

  std::vector<SpeechdModuleVoices> listed;
  bool answered = answeredModules;
  for (const std::string& module : modules) {
    if (!answered) break;
    if (spd->setOutputModule(connection, module.c_str()) != 0) {
      answered = false;
      break;
    }
    SpeechdModuleVoices found{module, {}};
    if (SPDVoice** voices = spd->listSynthesisVoices(connection)) {
      for (size_t v = 0; voices[v] != nullptr; ++v) {
        found.voices.push_back({textOrEmpty(voices[v]->name), textOrEmpty(voices[v]->language),
                                textOrEmpty(voices[v]->variant)});
      }
      spd->freeVoices(voices);
    }
    listed.push_back(std::move(found));
  }
  spd->close(connection);

  if (!answered) {
    // The server went away while listing: as if it had never been there.
    publish(State::kNoServer, std::make_shared<const SpeechdVoiceList>());
    return;
  }
  SpeechdVoiceCache fresh{modules, chooseServerVoices(listed)};
  // Written even when unchanged, so that its age says when it was last checked.
  writeCache(fresh);
  publish(State::kListed, std::make_shared<const SpeechdVoiceList>(std::move(fresh.voices)));
}

std::optional<SpeechdVoiceCache> SpeechdDirectory::readCache(bool* young) const {
  *young = false;
  if (options_.cachePath.empty()) return std::nullopt;
  std::error_code error;
  const auto size = std::filesystem::file_size(options_.cachePath, error);
  if (error || size > kMaxCacheBytes) return std::nullopt;
  const auto written = std::filesystem::last_write_time(options_.cachePath, error);
  if (error) return std::nullopt;
  const auto age = std::filesystem::file_time_type::clock::now() - written;
  *young = age >= decltype(age)::zero() && age < kVoiceCacheLifetime;
  std::ifstream in(options_.cachePath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return parseVoiceCache(text.str());
}

void SpeechdDirectory::writeCache(const SpeechdVoiceCache& cache) const {
  if (options_.cachePath.empty()) return;
  // A cache that cannot be written only costs the next start its server voices until the
  // fresh list is read; nothing to tell the learner.
  const std::filesystem::path path(options_.cachePath);
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  const std::filesystem::path temporary =
      path.string() + ".tmp." + std::to_string(static_cast<long>(getpid()));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << formatVoiceCache(cache);
    if (!out.flush()) {
      std::filesystem::remove(temporary, error);
      return;
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error) std::filesystem::remove(temporary, error);
}

}  // namespace tavrin
