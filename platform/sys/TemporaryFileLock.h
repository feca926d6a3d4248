#pragma once

#include <string>

namespace platform
{

// The lock of a target's temporaries in a folder that several processes share, which no single
// lock of theirs guards (the user's data folder, shared by every installation): a writer holds it
// from the creation of its temporary to the rename or removal, and a removal of leftovers takes it
// first, so that it never takes a live writer's temporary. It is an exclusive flock on
// "<target>.lock" beside the target (made owner-only and close-on-exec, never followed through a
// link, and left in place: a removed lock file would let two holders lock two files). The system
// drops the lock of a killed process, so a leftover of one is free to go.
class TemporaryFileLock
{
public:
    // Takes the lock: `wait` waits while another holds it; otherwise Error() is EWOULDBLOCK then.
    TemporaryFileLock(const std::string& target, bool wait);
    ~TemporaryFileLock();
    TemporaryFileLock(const TemporaryFileLock&) = delete;
    TemporaryFileLock& operator=(const TemporaryFileLock&) = delete;

    bool Held() const { return m_error == 0; }
    // 0 while held, or the errno of the failure.
    int Error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

} // namespace platform
