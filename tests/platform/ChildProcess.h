#pragma once

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `body` in a forked copy of the test and returns what it returned as the child's exit
// status; -1 when the child did not exit normally. Changes of process limits stay in the child.
inline int ExitStatusOf(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) _exit(body());
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// From now on no file of this process may grow beyond `bytes`: a full disk as the process sees it.
// A write beyond fails (the signal it would raise is ignored). False when the limit cannot be set.
inline bool LimitFileSize(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit small{bytes, limit.rlim_max};
    return setrlimit(RLIMIT_FSIZE, &small) == 0;
}
