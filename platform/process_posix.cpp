#include "platform/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs.h"

namespace plat {

namespace {
// One read of the pipe, repeated when a signal cut it short; the pipe is closed after it.
ssize_t readOnce(int fd, void* buffer, size_t size) {
    ssize_t n;
    do {
        n = read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    close(fd);
    return n;
}
}  // namespace

bool startProgram(const std::string& path, const std::vector<std::string>& args, const std::string& workFolder,
                  uint32_t* startedId) {
    if (startedId) *startedId = 0;
    const std::string program = nativePath(path);
    const std::string folder = workFolder.empty() ? std::string() : nativePath(workFolder);
    std::vector<std::string> owned;
    owned.reserve(args.size() + 1);
    owned.push_back(program);
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The exec result comes back through a pipe that closes on a successful exec.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    // The middle process hands the program's id back through a second pipe.
    int idPipe[2];
    if (pipe2(idPipe, O_CLOEXEC) != 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    // Two forks: the program is handed to init at once, so no zombie is left behind and
    // the caller never waits.
    const pid_t middle = fork();
    if (middle < 0) {
        for (int fd : {report[0], report[1], idPipe[0], idPipe[1]}) close(fd);
        return false;
    }
    if (middle == 0) {
        close(report[0]);
        close(idPipe[0]);
        const pid_t program_pid = fork();
        if (program_pid != 0) {
            ssize_t written = write(idPipe[1], &program_pid, sizeof program_pid);
            (void)written;
            _exit(program_pid < 0 ? 1 : 0);
        }
        close(idPipe[1]);
        int error = 0;
        if (!folder.empty() && chdir(folder.c_str()) != 0) error = errno ? errno : 1;
        if (!error) {
            execv(argv[0], argv.data());
            error = errno ? errno : 1;
        }
        ssize_t ignored = write(report[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    close(report[1]);
    close(idPipe[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t program_pid = 0;
    const ssize_t got = readOnce(idPipe[0], &program_pid, sizeof program_pid);
    int error = 0;
    const ssize_t n = readOnce(report[0], &error, sizeof error);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    if (n != 0) return false;
    if (startedId && got == sizeof program_pid && program_pid > 0) *startedId = static_cast<uint32_t>(program_pid);
    return true;
}

}  // namespace plat
