#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testkit
{

// Runs `body` in a forked child and gives its exit status, or -1 when it did not exit. With
// `unprivileged` and this process root, the child first becomes the user nobody, so that file
// permissions bite as they do for a player.
inline int RunInChildProcess(const std::function<int()>& body, bool unprivileged = false)
{
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testkit
