/*
 * Creates, writes and later sweeps up the temporary files a rewrite goes through, named target +
 * "." + six letters or digits + ".tmp~". CreateTemporaryBeside draws names from RandomSuffix until
 * an O_EXCL creation succeeds, and WriteWhole then fills the descriptor. IsTemporaryNameOf accepts
 * exactly that name shape, so RemoveLeftoverTemporaries deletes only regular files that have it.
 */
#include "platform/sys/TemporaryFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform
{
namespace
{

constexpr int kTemporaryNameTries = 100;
constexpr size_t kSuffixLength = 6;
constexpr const char* kTemporaryEnd = ".tmp~";
const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Six letters or digits that no other writer of the folder is likely to draw at the same moment;
// O_EXCL settles the rare clash.
std::string RandomSuffix()
{
    // The shared counter changes the bits on every call, so two calls in one process differ even
    // when the clock fallback repeats.
    static std::atomic<uint64_t> counter{0};
    uint64_t bits = 0;
    if (::getrandom(&bits, sizeof(bits), GRND_NONBLOCK) != ssize_t(sizeof(bits)))
    {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        // Fallback when getrandom cannot fill all eight bytes without blocking: it mixes the
        // process id with monotonic time.
        bits = (uint64_t(::getpid()) << 40) ^ uint64_t(now.tv_nsec) ^ (uint64_t(now.tv_sec) << 20);
    }
    bits ^= counter.fetch_add(0x9E3779B97F4A7C15ull);
    std::string suffix;
    // Each round takes one base-62 digit from the low end of bits, so six rounds use about 36 of
    // the 64 bits.
    for (size_t i = 0; i < kSuffixLength; ++i)
    {
        suffix += kLetters[bits % 62];
        bits /= 62;
    }
    return suffix;
}

bool IsLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

int CreateTemporaryBeside(const std::string& target, unsigned int mode, std::string* temp, int* fd)
{
    // A clash (EEXIST) draws a new name, and any other error returns at once; 100 clashes in a row
    // give EEXIST.
    for (int i = 0; i < kTemporaryNameTries; ++i)
    {
        *temp = target + "." + RandomSuffix() + kTemporaryEnd;
        *fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (*fd >= 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int WriteWhole(int fd, const std::string& data)
{
    size_t done = 0;
    // write may store fewer bytes than asked, so the loop resumes at done; EINTR retries the same
    // span.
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

bool IsTemporaryNameOf(const std::string& name, const std::string& targetName)
{
    const size_t endLength = std::strlen(kTemporaryEnd);
    // The length is checked first. For target "a.cfg" a match is exactly 5 + 1 + 6 + 5 = 17
    // characters, which keeps the index reads below in range.
    if (targetName.empty() || name.size() != targetName.size() + 1 + kSuffixLength + endLength)
        return false;
    if (name.compare(0, targetName.size(), targetName) != 0 || name[targetName.size()] != '.')
        return false;
    for (size_t i = 0; i < kSuffixLength; ++i)
        if (!IsLetterOrDigit(name[targetName.size() + 1 + i]))
            return false;
    return name.compare(name.size() - endLength, endLength, kTemporaryEnd) == 0;
}

int RemoveLeftoverTemporaries(const std::string& target)
{
    const size_t slash = target.rfind('/');
    // folder keeps its trailing slash so entry names can be appended directly; with no slash the
    // current folder is read and names are used bare.
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string targetName = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    // An unreadable folder counts as nothing removed, not as an error.
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir))
    {
        if (!IsTemporaryNameOf(entry->d_name, targetName))
            continue;
        // lstat, not the entry's type: a link or a folder of that name is not ours.
        const std::string path = (slash == std::string::npos ? std::string() : folder) + entry->d_name;
        struct stat st
        {
        };
        // Only a regular file that unlink actually removes is counted.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace platform
