#include "platform/sdl/DesktopDevice.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"

namespace gh {
namespace {

// Reads the errno the opener's process sends when exec fails; 0 once exec succeeded (the pipe is
// closed on exec, so the read sees its end without data).
int readExecError(int fd) {
    int err = 0;
    ssize_t n;
    while ((n = read(fd, &err, sizeof err)) < 0 && errno == EINTR) {
    }
    return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

}  // namespace

void DesktopDevice::launch(const std::string& url) {
    // Everything the children need is prepared before fork: after it only async-signal-safe calls run.
    std::string program = opener_;
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        logger().error("OpenURL: cannot start '" + opener_ + "': " + std::strerror(errno));
        return;
    }
    const pid_t child = fork();
    if (child < 0) {
        logger().error("OpenURL: cannot start '" + opener_ + "': " + std::strerror(errno));
        close(report[0]);
        close(report[1]);
        return;
    }
    if (child == 0) {
        // The middle process exits at once, so the opener is adopted by init and never becomes a
        // zombie of the game, however long the browser runs.
        close(report[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(argv[0], argv);
            const int err = errno;
            (void)!write(report[1], &err, sizeof err);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const int execError = readExecError(report[0]);
    close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        logger().error("OpenURL: cannot start '" + opener_ + "' for '" + url + "'");
    else if (execError != 0)
        logger().error("OpenURL: cannot run '" + opener_ + "' for '" + url + "': " + std::strerror(execError));
}

}  // namespace gh
