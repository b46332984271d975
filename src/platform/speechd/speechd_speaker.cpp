#include "platform/speechd/speechd_speaker.h"

#include <libspeechd.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>

#include "platform/speechd/speechd_connection.h"
#include "platform/speechd/speechd_library.h"
#include "platform/waiting.h"

namespace tavrin::speechd {

struct Link {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::shared_ptr<Utterance>> outbox;
  std::map<int, std::shared_ptr<Utterance>> sent;  // by message id, until done
  // Events that arrived before spd_say returned the message's id.
  std::map<int, SPDNotificationType> early;
  bool closing = false;
  bool broken = false;
  bool cancelWanted = false;

  // Under `mutex`: the server has finished (or been told to drop) everything sent.
  bool serverIdle() const {
    return std::ranges::all_of(sent, [](const auto& entry) { return entry.second->done; });
  }
  // Under `mutex`: the front of the outbox may go to the server now.
  bool canSend() const { return !outbox.empty() && (!outbox.front()->keyName || serverIdle()); }

  // Under `mutex`.
  void apply(Utterance& utterance, SPDNotificationType event) {
    if (event == SPD_EVENT_BEGIN) utterance.begun = true;
    if (event == SPD_EVENT_END || event == SPD_EVENT_CANCEL) {
      utterance.begun = true;
      utterance.done = true;
    }
  }

  // Under `mutex`: nothing more will be sent, so nothing waits for what was not sent.
  void failUnsent() {
    broken = true;
    for (auto& utterance : outbox) {
      utterance->done = true;
      utterance->reached = false;
    }
    outbox.clear();
  }
};

namespace {

// libspeechd reports events with the client's id and no user data, so each connection's link
// is found by its client id. Lock order: the registry, then a link.
std::mutex& registryMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}
std::map<int, std::weak_ptr<Link>>& registry() {
  static auto* links = new std::map<int, std::weak_ptr<Link>>();
  return *links;
}

// On libspeechd's event thread; must not call into libspeechd.
void onEvent(size_t messageId, size_t clientId, SPDNotificationType event) {
  std::lock_guard registryLock(registryMutex());
  const auto found = registry().find(static_cast<int>(clientId));
  if (found == registry().end()) return;
  const std::shared_ptr<Link> link = found->second.lock();
  if (!link) return;
  {
    std::lock_guard lock(link->mutex);
    const int id = static_cast<int>(messageId);
    if (const auto sent = link->sent.find(id); sent != link->sent.end()) {
      link->apply(*sent->second, event);
      if (sent->second->done) link->sent.erase(sent);
    } else {
      link->early[id] = event;
    }
  }
  link->changed.notify_all();
}

// Applies the settings that differ from those in force; false when the server refused.
bool applySettings(SPDConnection* connection, const SpeakSettings& wanted,
                   std::optional<SpeakSettings>& current) {
  const SpeechdLibrary* spd = library();
  const bool fresh = !current.has_value();
  if (fresh || current->module != wanted.module || current->voice != wanted.voice) {
    // A module brings its own default voice, so the voice is set again after it.
    if (spd->setOutputModule(connection, wanted.module.c_str()) != 0) return false;
    if (spd->setSynthesisVoice(connection, wanted.voice.c_str()) != 0) return false;
  }
  if ((fresh || current->rate != wanted.rate) && spd->setVoiceRate(connection, wanted.rate) != 0) {
    return false;
  }
  if ((fresh || current->volume != wanted.volume) &&
      spd->setVolume(connection, wanted.volume) != 0) {
    return false;
  }
  current = wanted;
  return true;
}

void run(std::shared_ptr<Link> link, std::string socketPath) {
  prepareBackgroundThread(/*lowPriority=*/false);
  SPDConnection* connection = openConnection(socketPath, "speech");
  // Loaded: a connection was made through it.
  const SpeechdLibrary* spd = library();
  int clientId = -1;
  if (connection != nullptr) {
    clientId = spd->getClientId(connection);
    connection->callback_begin = onEvent;
    connection->callback_end = onEvent;
    connection->callback_cancel = onEvent;
    if (clientId < 0 || spd->setNotificationOn(connection, SPD_BEGIN) != 0 ||
        spd->setNotificationOn(connection, SPD_END) != 0 ||
        spd->setNotificationOn(connection, SPD_CANCEL) != 0) {
      spd->close(connection);
      connection = nullptr;
    }
  }
  if (connection == nullptr) {
    {
      std::lock_guard lock(link->mutex);
      link->failUnsent();
    }
    link->changed.notify_all();
    return;
  }
  {
    std::lock_guard registryLock(registryMutex());
    registry()[clientId] = link;
  }

  std::optional<SpeakSettings> current;
  for (;;) {
    std::shared_ptr<Utterance> utterance;
    {
      std::unique_lock lock(link->mutex);
      link->changed.wait(lock,
                         [&] { return link->closing || link->cancelWanted || link->canSend(); });
      if (link->closing) {
        link->failUnsent();
        break;
      }
      if (std::exchange(link->cancelWanted, false)) {
        lock.unlock();
        spd->cancel(connection);
        continue;
      }
      utterance = std::move(link->outbox.front());
      link->outbox.pop_front();
    }
    int id = -1;
    if (applySettings(connection, utterance->settings, current)) {
      id = spd->say(connection, utterance->settings.important ? SPD_IMPORTANT : SPD_MESSAGE,
                    utterance->text.c_str());
    }
    {
      std::lock_guard lock(link->mutex);
      if (id < 0) {
        utterance->done = true;
        utterance->reached = false;
        link->failUnsent();
      } else {
        utterance->messageId = id;
        if (const auto event = link->early.find(id); event != link->early.end()) {
          link->apply(*utterance, event->second);
          // An END may follow a BEGIN that came early.
          link->early.erase(event);
        }
        if (!utterance->done) link->sent[id] = utterance;
      }
    }
    link->changed.notify_all();
    if (id < 0) break;
  }

  {
    std::lock_guard registryLock(registryMutex());
    registry().erase(clientId);
  }
  spd->close(connection);
}

}  // namespace

Speaker::Speaker(const std::string& socketPath) : link_(std::make_shared<Link>()) {
  std::thread(run, link_, socketPath).detach();
}

Speaker::~Speaker() {
  {
    std::lock_guard lock(link_->mutex);
    link_->closing = true;
  }
  link_->changed.notify_all();
}

std::shared_ptr<Utterance> Speaker::say(std::string text, const SpeakSettings& settings,
                                        std::chrono::steady_clock::time_point deadline,
                                        bool keyName) {
  auto utterance = std::make_shared<Utterance>();
  utterance->keyName = keyName;
  utterance->text = std::move(text);
  utterance->settings = settings;
  utterance->deadline = deadline;
  {
    std::lock_guard lock(link_->mutex);
    if (link_->broken) {
      utterance->done = true;
      utterance->reached = false;
    } else {
      link_->outbox.push_back(utterance);
    }
  }
  link_->changed.notify_all();
  return utterance;
}

void Speaker::dropWaitingKeyNames() {
  {
    std::lock_guard lock(link_->mutex);
    std::erase_if(link_->outbox, [](const std::shared_ptr<Utterance>& utterance) {
      if (!utterance->keyName) return false;
      utterance->done = true;
      return true;
    });
  }
  link_->changed.notify_all();
}

void Speaker::cancel() {
  {
    std::lock_guard lock(link_->mutex);
    if (link_->broken) return;
    for (auto& utterance : link_->outbox) utterance->done = true;
    link_->outbox.clear();
    // Their cancel events may come late; nothing waits for them meanwhile.
    for (auto& [id, utterance] : link_->sent) utterance->done = true;
    link_->cancelWanted = true;
  }
  link_->changed.notify_all();
}

Speaker::Progress Speaker::waitDone(const Utterance& utterance) {
  std::unique_lock lock(link_->mutex);
  const WaitOutcome outcome = waitServing(
      link_->changed, lock, [&] { return utterance.done || link_->broken; }, utterance.deadline);
  return {utterance.begun, utterance.done, utterance.reached, outcome == WaitOutcome::kEnding};
}

Speaker::Progress Speaker::progress(const Utterance& utterance) {
  std::lock_guard lock(link_->mutex);
  return {utterance.begun, utterance.done, utterance.reached};
}

bool Speaker::broken() {
  std::lock_guard lock(link_->mutex);
  return link_->broken;
}

void Speaker::markBroken() {
  {
    std::lock_guard lock(link_->mutex);
    link_->failUnsent();
  }
  link_->changed.notify_all();
}

}  // namespace tavrin::speechd
