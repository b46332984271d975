#pragma once
// What kind of file system a path lies on, by statfs(2): SQLite's WAL journal needs memory
// shared between the processes of one machine, which a network file system cannot give, so a
// history there keeps a rollback journal instead.
#include <sys/vfs.h>

#include <functional>
#include <string>

namespace tavrin {

// A statfs(2)-like call; replaceable so tests can give any file system type.
using StatfsCall = std::function<int(const char* path, struct statfs* info)>;

// Whether the file system type (statfs's f_type) is a network one: NFS, SMB and CIFS, AFS,
// Coda, Ceph, 9P, NCP, or FUSE (sshfs and the like, which are mostly remote).
bool isNetworkFileSystemType(long type);

// Whether `path` (a file or a folder; a file that does not exist yet is asked about through its
// folder) lies on a network file system. False when it cannot be told.
bool onNetworkFileSystem(const std::string& path, const StatfsCall& statfsCall = {});

}  // namespace tavrin
