// A part of a test run as the unprivileged user nobody, whom file modes bind as they never bind
// root: the part runs in a child process that gives up root first, and its int becomes the
// child's exit status. Only root may switch; tests skip themselves otherwise.
#pragma once

#include <functional>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr uid_t Nobody = 65534; // also nobody's group

// body's result in a child process run as nobody; 90 when the child could not become nobody,
// -1 when it could not be started or did not exit (a signal ended it).
inline int RunAsNobody(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) {
            ::_exit(90);
        }
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
