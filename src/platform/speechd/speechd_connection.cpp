#include "platform/speechd/speechd_connection.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/speechd/speechd_library.h"

namespace tavrin::speechd {

namespace {

constexpr int kBackgroundNice = 10;

bool listening(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool accepted =
      connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return accepted;
}

}  // namespace

SPDConnection* openConnection(const std::string& socketPath, const char* connectionName) {
  const SpeechdLibrary* spd = library();
  if (spd == nullptr) return nullptr;
  std::string path = socketPath;
  if (path.empty()) {
    char* error = nullptr;
    if (SPDConnectionAddress* address = spd->getDefaultAddress(&error)) {
      if (address->method == SPD_METHOD_UNIX_SOCKET && address->unix_socket_name != nullptr) {
        path = address->unix_socket_name;
      }
      spd->freeAddress(address);
    }
    std::free(error);
  }
  // No server listening (no socket, or one left behind by a server that ended): said at once,
  // without asking libspeechd, which keeps a few bytes of every failed attempt.
  if (!path.empty() && !listening(path)) return nullptr;

  char* error = nullptr;
  SPDConnection* connection = nullptr;
  if (path.empty()) {
    // Another kind of address (SPEECHD_ADDRESS=inet_socket:...): libspeechd finds it.
    connection = spd->open2("tavrin", connectionName, nullptr, SPD_MODE_THREADED, nullptr,
                            /*autospawn=*/0, &error);
  } else {
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    SPDConnectionAddress address{};
    address.method = SPD_METHOD_UNIX_SOCKET;
    address.unix_socket_name = name.data();
    connection = spd->open2("tavrin", connectionName, nullptr, SPD_MODE_THREADED, &address,
                            /*autospawn=*/0, &error);
  }
  std::free(error);
  return connection;
}

void prepareBackgroundThread(bool lowPriority) {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  if (lowPriority) {
    // Niced rather than idle-class: on a busy machine an idle-class thread may never run.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBackgroundNice);
  }
}

bool isProtocolSafe(const char* text) {
  if (text == nullptr || *text == '\0') return false;
  for (const char* c = text; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

}  // namespace tavrin::speechd
