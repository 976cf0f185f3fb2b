#include "support/ChildProcess.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace zv::test {

ChildResult runInChild(const std::function<int()>& body) {
    ChildResult result;
    char path[] = "/tmp/zv-child-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return result;
    ::unlink(path);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fd);
        return result;
    }
    if (pid == 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    ::lseek(fd, 0, SEEK_SET);
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) result.output.append(buf, size_t(n));
    ::close(fd);
    return result;
}

void unplugAudioServers() {
    const std::string name = "zelvar-no-server-" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    ::setenv("JACK_NO_START_SERVER", "1", 1);
    ::unsetenv("PULSE_SERVER");
    // The PulseAudio socket is looked for under the runtime folder: point it at an empty one.
    ::setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
}

} // namespace zv::test
