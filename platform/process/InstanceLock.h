#pragma once

#include <string>

// The single-instance guard: the stand-in for a named mutex that only one process may create. The
// name becomes a lock file in the lock folder, and the process that holds an exclusive lock on it
// is the one instance. The lock is dropped by the system when the process ends, however it ends,
// so a crashed instance never blocks the next start.
namespace platform
{

enum class InstanceLockResult
{
    Acquired,      // this process is the instance
    AlreadyExists, // another process holds the lock
    Failed,        // the lock file could not be made or opened
};

// Takes the lock named `name` (a mutex name such as "Global\Orvane"; "\" and "/" become "_") and
// holds it until ReleaseInstanceLock or the end of the process. Taking it again in the same process
// while held gives Acquired.
InstanceLockResult AcquireInstanceLock(const std::string& name);
// Drops the lock and the installation's lock (tests; the program keeps them for its whole run).
void ReleaseInstanceLock();

// The lock of one installation, whatever the session's lock folder: an exclusive lock on the file
// kInstallationLockName in `folder` (the working folder), made 0644 when missing and never removed.
// Failed when the file can neither be made nor opened (a read-only installation without it): the
// named lock alone guards the start then. Taking it again while held gives Acquired.
constexpr const char* kInstallationLockName = "client.lock";
InstanceLockResult AcquireInstallationLock(const std::string& folder);

// The folder of the lock files: CLIENT_LOCK_DIR when set (tests give every run a folder of its
// own), else XDG_RUNTIME_DIR, else /tmp.
std::string InstanceLockFolder();
// The lock file of a name.
std::string InstanceLockPath(const std::string& name);

} // namespace platform
