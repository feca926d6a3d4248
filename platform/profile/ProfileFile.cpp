#include "platform/profile/ProfileFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform::profile
{
namespace
{

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinkHops = 40;
constexpr int kTemporaryNameTries = 100;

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

int WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size())
    {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += size_t(n);
    }
    return 0;
}

// Six letters or digits that no other writer of the folder (another thread, another process) is
// likely to draw at the same moment; O_EXCL settles the rare clash.
std::string RandomSuffix()
{
    static std::atomic<uint64_t> counter{0};
    uint64_t bits = 0;
    if (::getrandom(&bits, sizeof(bits), GRND_NONBLOCK) != ssize_t(sizeof(bits)))
    {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        bits = (uint64_t(::getpid()) << 40) ^ uint64_t(now.tv_nsec) ^ (uint64_t(now.tv_sec) << 20);
    }
    bits ^= counter.fetch_add(0x9E3779B97F4A7C15ull);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix;
    for (int i = 0; i < 6; ++i)
    {
        suffix += kLetters[bits % 62];
        bits /= 62;
    }
    return suffix;
}

// A new file beside the target that nobody else writes; 0666 so that a new profile gets the mode
// the user's umask gives every new file.
int CreateTemporary(const std::string& target, std::string* temp, int* fd)
{
    for (int i = 0; i < kTemporaryNameTries; ++i)
    {
        *temp = target + "." + RandomSuffix() + ".tmp~";
        *fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (*fd >= 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// Writes, keeps the old file's owner (where this process may) and mode, and flushes to the disk, so
// that the rename never puts an empty or partial file in the old one's place.
int FillTemporary(int fd, const ProfileFile& file, const std::string& bytes)
{
    if (int error = WriteAll(fd, bytes))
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
    if (int error = CreateTemporary(file.target, &temp, &fd))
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

} // namespace platform::profile
