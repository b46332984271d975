#include "platform/file_systems.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>

namespace tavrin {

bool isNetworkFileSystemType(long type) {
  // The kernel's magic numbers (linux/magic.h and the file systems' own sources).
  switch (static_cast<uint32_t>(type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x5346414F:  // AFS (OpenAFS)
    case 0x6B414653:  // kAFS
    case 0x73757245:  // Coda
    case 0x00C36400:  // Ceph
    case 0x01021997:  // 9P
    case 0x564C:      // NCP
    case 0x65735546:  // FUSE
    case 0x0BD00BD0:  // Lustre
      return true;
    default:
      return false;
  }
}

bool onNetworkFileSystem(const std::string& path, const StatfsCall& statfsCall) {
  auto ask = [&statfsCall](const std::string& p, struct statfs* info) {
    return statfsCall ? statfsCall(p.c_str(), info) : ::statfs(p.c_str(), info);
  };
  std::filesystem::path p = path.empty() ? std::filesystem::path(".") : std::filesystem::path(path);
  // A file not made yet: its folder (or the nearest one that is there) tells.
  for (int i = 0; i < 64; ++i) {
    struct statfs info {};
    if (ask(p.string(), &info) == 0) return isNetworkFileSystemType(info.f_type);
    if (errno != ENOENT || !p.has_parent_path() || p.parent_path() == p) return false;
    p = p.parent_path();
  }
  return false;
}

}  // namespace tavrin
