// Starting programs on POSIX systems.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_env.h"

extern char** environ;

namespace orl {

namespace {

int WaitForExit(pid_t pid, int* status) {
  int r;
  do {
    r = ::waitpid(pid, status, 0);
  } while (r < 0 && errno == EINTR);
  return r;
}

// The exit code as a program reports it; a program ended by a signal gives 128 plus
// the signal's number, as shells report it.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Writes to a pipe whose reader may already be gone without raising SIGPIPE in the
// host: the signal is blocked for this thread and a pending one is taken back.
bool WriteToPipe(int fd, const Bytes& data) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  bool ok = true;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t w = ::write(fd, data.data() + done, data.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(w);
  }
  if (!ok) {
    timespec zero{0, 0};
    sigtimedwait(&pipeSet, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

}  // namespace

// The command line goes to /bin/sh. The shell started here only starts the command in
// the background and ends at once, so it is reaped right away; the command itself is
// then a child of the system's reaper. No waiter thread is left behind in the library.
bool PosixEnv::StartHiddenProcess(const WideString& commandLine) {
  if (commandLine.empty()) return false;
  std::string cmd = WideToUtf8(commandLine);
  const char* argv[] = {"/bin/sh", "-c", "/bin/sh -c \"$1\" </dev/null >/dev/null 2>&1 &", "sh", cmd.c_str(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
  int status = 0;
  return WaitForExit(pid, &status) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A program without a "/" is looked up on PATH. A program that cannot be executed
// makes posix_spawn fail, so it is reported as not started. Its standard output and
// error are the output file or /dev/null, never the host's own.
bool PosixEnv::RunProcessAndWait(const WideString& program, const std::vector<WideString>& args,
                                 const Bytes& stdinData, int* exitCode, const WideString& outputFile) {
  if (program.empty()) return false;
  std::string file = WideToUtf8(program);
  std::vector<std::string> strings{file};
  for (const WideString& a : args) strings.push_back(WideToUtf8(a));
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  std::string outputPath = outputFile.empty() ? std::string("/dev/null") : WideToUtf8(outputFile);
  int output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (output < 0) return false;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    ::close(output);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the copy; the originals close at exec.
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_adddup2(&actions, output, 1);
  posix_spawn_file_actions_adddup2(&actions, output, 2);
  pid_t pid = 0;
  int rc = file.find('/') == std::string::npos
               ? ::posix_spawnp(&pid, file.c_str(), &actions, nullptr, argv.data(), environ)
               : ::posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  ::close(output);
  if (rc != 0) {
    ::close(fds[1]);
    return false;
  }
  // A program that ends without reading its input is no failure: its exit code counts.
  WriteToPipe(fds[1], stdinData);
  ::close(fds[1]);
  int status = 0;
  if (WaitForExit(pid, &status) != pid) return false;
  if (exitCode) *exitCode = ExitCodeOf(status);
  return true;
}

}  // namespace orl
