// Test helper: code run as the first process of a PID namespace of its own, as in a container.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// body run in a grandchild that is the first process of a PID namespace of its own (ownProc:
// with its own /proc, which shows no process outside it); what it returns is read into said, ""
// where the system refused the namespace (and -1 returned). stay: the grandchild then waits to be
// killed (KillPidNamespace with the child returned); else both end, and 0 is returned.
inline pid_t InPidNamespace(bool ownProc, bool stay, const std::function<std::string()> &body,
                            std::string &said) {
    said.clear();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::unshare(CLONE_NEWPID | (ownProc ? CLONE_NEWNS : 0)) != 0)
            ::_exit(1);
        const pid_t first = ::fork();
        if (first == 0) {
            if (ownProc && (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                            ::mount("proc", "/proc", "proc", 0, nullptr) != 0))
                ::_exit(1);
            const std::string t = body();
            (void)!::write(pipeFds[1], "r", 1); // the namespace was made
            (void)!::write(pipeFds[1], t.data(), t.size());
            ::close(pipeFds[1]);
            if (stay)
                ::pause();
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        ::waitpid(first, nullptr, 0);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    char mark = 0;
    const bool made = ::read(pipeFds[0], &mark, 1) == 1;
    char buf[4096];
    for (ssize_t n; made && (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    if (!made || !stay) {
        ::waitpid(child, nullptr, 0);
        return made ? 0 : -1;
    }
    return child;
}

// The first process of the namespace that InPidNamespace's child made (its number here; 0 where
// none).
inline pid_t FirstOfPidNamespace(pid_t child) {
    char path[96];
    std::snprintf(path, sizeof path, "/proc/%d/task/%d/children", child, child);
    FILE *f = std::fopen(path, "re");
    char line[64] = "";
    if (f) {
        if (!std::fgets(line, sizeof line, f))
            line[0] = '\0';
        std::fclose(f);
    }
    return static_cast<pid_t>(std::atoll(line));
}

// The first process of the namespace ends, and with it the namespace and the child.
inline void KillPidNamespace(pid_t child) {
    if (const pid_t first = FirstOfPidNamespace(child); first > 0)
        ::kill(first, SIGKILL);
    ::waitpid(child, nullptr, 0);
}
