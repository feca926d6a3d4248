#include "platform/profile/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/sys/TemporaryFile.h"

namespace platform::profile
{
namespace
{

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash + 1);
}

// The path with every symbolic link followed, its last hop possibly a file that does not exist.
int FollowLinks(const std::string& path, std::string* target)
{
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop)
    {
        struct stat st
        {
        };
        if (::lstat(current.c_str(), &st) != 0)
        {
            if (errno != ENOENT)
                return errno;
            *target = current;
            return 0;
        }
        if (!S_ISLNK(st.st_mode))
        {
            *target = current;
            return 0;
        }
        char link[4096];
        const ssize_t n = ::readlink(current.c_str(), link, sizeof(link));
        if (n < 0)
            return errno;
        if (size_t(n) >= sizeof(link))
            return ENAMETOOLONG;
        const std::string next(link, size_t(n));
        current = next[0] == '/' ? next : FolderOf(current) + next;
    }
    return ELOOP;
}

int ReadAll(int fd, std::string* data)
{
    char buf[8192];
    for (;;)
    {
        const ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n == 0)
            return 0;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data->append(buf, size_t(n));
    }
}

// Writes, keeps the old file's owner (where this process may) and mode, and flushes to the disk, so
// that the rename never puts an empty or partial file in the old one's place.
int FillTemporary(int fd, const ProfileFile& file, const std::string& bytes)
{
    if (int error = platform::WriteWhole(fd, bytes))
        return error;
    if (file.exists)
    {
        struct stat st
        {
        };
        if (::fstat(fd, &st) == 0 && (st.st_uid != file.owner || st.st_gid != file.group))
            (void)::fchown(fd, file.owner, file.group); // only a privileged user can; the mode still holds
        if (::fchmod(fd, file.mode & 0777) != 0)
            return errno;
    }
    if (::fsync(fd) != 0)
        return errno;
    return 0;
}

} // namespace

std::unique_lock<std::mutex> LockProfileFiles()
{
    static std::mutex profileFiles;
    return std::unique_lock<std::mutex>(profileFiles);
}

int ReadProfileFile(const std::string& path, ProfileFile* file)
{
    *file = ProfileFile{};
    if (int error = FollowLinks(path, &file->target))
        return error;
    // O_NONBLOCK: a pipe in the file's place must not stop the program.
    const int fd = ::open(file->target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat st
    {
    };
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL;
    else
        error = ReadAll(fd, &file->data);
    ::close(fd);
    if (error)
        return error;
    file->exists = true;
    file->mode = st.st_mode & 07777;
    file->owner = st.st_uid;
    file->group = st.st_gid;
    const size_t markSize = std::strlen(kUtf8ByteOrderMark);
    if (file->data.compare(0, markSize, kUtf8ByteOrderMark) == 0)
    {
        file->byteOrderMark = true;
        file->data.erase(0, markSize);
    }
    return 0;
}

int ReplaceProfileFile(const ProfileFile& file, const std::string& data)
{
    // The mode bits, not access(2): a privileged user may write anything, and still the player's
    // read-only file stays as the player left it.
    if (file.exists && (file.mode & 0222) == 0)
        return EACCES;
    std::string temp;
    int fd = -1;
    // 0666: a new profile gets the mode the user's umask gives every new file.
    if (int error = platform::CreateTemporaryBeside(file.target, 0666, &temp, &fd))
        return error;
    int error = FillTemporary(fd, file, file.byteOrderMark ? kUtf8ByteOrderMark + data : data);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.c_str(), file.target.c_str()) != 0)
        error = errno;
    if (error)
        ::unlink(temp.c_str());
    return error;
}

int RemoveLeftoverTemporaries(const std::string& path)
{
    std::string target;
    if (FollowLinks(path, &target) != 0)
        return 0;
    // Another thread's temporary is a live one.
    const std::unique_lock<std::mutex> lock = LockProfileFiles();
    return platform::RemoveLeftoverTemporaries(target);
}

} // namespace platform::profile
