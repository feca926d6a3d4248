#include "platform/process/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace platform
{

namespace
{

std::mutex LockGuard;

// One held lock file. A forked child does not own its parent's lock.
struct HeldLock
{
    int fd = -1;
    std::string path;
    pid_t owner = 0;

    bool HeldHere(const std::string& wanted) const
    {
        return fd >= 0 && path == wanted && owner == ::getpid();
    }
    void Take(int newFd, const std::string& newPath)
    {
        if (fd >= 0 && owner == ::getpid())
            ::close(fd);
        fd = newFd;
        path = newPath;
        owner = ::getpid();
    }
    void Drop()
    {
        if (fd >= 0)
            ::close(fd); // closing the only descriptor drops the lock
        fd = -1;
        path.clear();
    }
};

HeldLock NamedLock, InstallationLock;

// Opens the lock file (made with `mode` when missing) and takes its exclusive lock without waiting.
InstanceLockResult LockFile(const std::string& path, mode_t mode, HeldLock& held)
{
    if (held.HeldHere(path))
        return InstanceLockResult::Acquired;
    // The file may belong to another user: a read-only descriptor still takes the lock.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return InstanceLockResult::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? InstanceLockResult::AlreadyExists : InstanceLockResult::Failed;
    }
    held.Take(fd, path);
    return InstanceLockResult::Acquired;
}

} // namespace

std::string InstanceLockFolder()
{
    for (const char* var : {"CLIENT_LOCK_DIR", "XDG_RUNTIME_DIR"})
    {
        const char* value = std::getenv(var);
        if (value && *value)
        {
            std::string folder = value;
            while (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            return folder;
        }
    }
    return "/tmp";
}

std::string InstanceLockPath(const std::string& name)
{
    std::string file;
    for (char c : name)
        file += (c == '\\' || c == '/' || c == '\0') ? '_' : c;
    // push_back rather than assigning "_": GCC 12 reports a false -Wrestrict on the assignment.
    if (file.empty())
        file.push_back('_');
    return InstanceLockFolder() + "/" + file + ".lock";
}

InstanceLockResult AcquireInstanceLock(const std::string& name)
{
    std::lock_guard<std::mutex> guard(LockGuard);
    // A machine-wide name: every user may open the file.
    return LockFile(InstanceLockPath(name), 0666, NamedLock);
}

InstanceLockResult AcquireInstallationLock(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(LockGuard);
    const std::string base = folder.empty() ? std::string(".") : folder;
    return LockFile(base + (base.back() == '/' ? "" : "/") + kInstallationLockName, 0644, InstallationLock);
}

void ReleaseInstanceLock()
{
    std::lock_guard<std::mutex> guard(LockGuard);
    NamedLock.Drop();
    InstallationLock.Drop();
}

} // namespace platform
