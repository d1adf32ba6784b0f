/*
 * Starts child processes for network tests and collects what they print. spawnChild resolves the
 * program on PATH, merges the environment and builds the exec argument arrays before it forks. The
 * child then optionally enters a named network namespace, redirects its three standard streams and
 * execs, while the parent writes the requested stdin text and keeps the read ends and a pidfd in
 * SpawnedChild. waitChild reaps the child through that pidfd with a bound on the wait. runCommand
 * chains the two: it drains stdout and stderr into one string until a deadline, then waits and
 * kills a child that is still running.
 */
#include "tests/net/support/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace netvell::testing {

namespace {

// A name containing '/' is used as given; otherwise each PATH folder is tried in order. For
// example, "/a::/b" tries "/a/name", skips the empty segment because end equals start, then tries
// "/b/name". If nothing matches, the bare name is returned and execve later fails in the child,
// which exits with 127.
std::string resolveProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    return name;
  }
  const char* pathVariable = std::getenv("PATH");
  std::string path = pathVariable != nullptr ? pathVariable : "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
  std::size_t start = 0;
  // Using <= lets the last segment, which has no ':' after it, be tried; start becomes size + 1
  // after it and the loop ends.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(':', start), path.size());
    const std::string candidate = path.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return name;
}

// Entries in `extra` replace inherited variables of the same name, compared up to the first '='.
// They are appended after the kept entries in their given order, so two entries with one name in
// `extra` are both passed on. For example, inherited "PATH=/bin" plus extra "PATH=/x" leaves only
// "PATH=/x", at the end.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool overridden = false;
    for (const std::string& added : extra) {
      overridden = overridden || added.substr(0, added.find('=')) == name;
    }
    if (!overridden) {
      merged.push_back(text);
    }
  }
  merged.insert(merged.end(), extra.begin(), extra.end());
  return merged;
}

// The pointers point into the strings' own buffers, so `texts` must outlive the result and must
// not change size. The trailing null is the terminator that execve needs.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) {
    result.push_back(text.data());
  }
  result.push_back(nullptr);
  return result;
}

// In the forked child: only async-signal-safe calls.
[[noreturn]] void childFails(const char* what) {
  const char prefix[] = "netvell lab: cannot ";
  [[maybe_unused]] auto ignored = write(STDERR_FILENO, prefix, sizeof prefix - 1);
  ignored = write(STDERR_FILENO, what, std::strlen(what));
  ignored = write(STDERR_FILENO, "\n", 1);
  // 127 is the status that the header gives for a program that cannot be executed, so callers see
  // a failed exec like any other exit code.
  _exit(127);
}

void closeAll(std::initializer_list<int> descriptors) {
  for (int descriptor : descriptors) {
    if (descriptor >= 0) {
      close(descriptor);
    }
  }
}

}  // namespace

bool spawnChild(const SpawnRequest& request, SpawnedChild& child, std::string& error) {
  if (request.argv.empty()) {
    error = "no program given";
    return false;
  }
  // The namespace file is opened before the fork so that a missing name is reported through
  // `error` and not as a child exit status. O_CLOEXEC keeps the descriptor out of the executed
  // program.
  int nsFd = -1;
  if (!request.ns.empty()) {
    nsFd = open(("/run/netns/" + request.ns).c_str(), O_RDONLY | O_CLOEXEC);
    if (nsFd < 0) {
      error = "cannot open namespace " + request.ns + ": " + std::strerror(errno);
      return false;
    }
  }
  int input[2] = {-1, -1};  // a socket pair, so that writing to an ended child raises no SIGPIPE
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  // Every end is close-on-exec. The copies that dup2 makes onto 0, 1 and 2 do not carry that flag,
  // so only the standard streams survive into the program.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0 || pipe2(out, O_CLOEXEC) != 0 ||
      pipe2(err, O_CLOEXEC) != 0) {
    error = std::string("cannot make pipes: ") + std::strerror(errno);
    closeAll({nsFd, input[0], input[1], out[0], out[1], err[0], err[1]});
    return false;
  }
  // Everything that allocates is prepared before the fork, because the child may only make
  // async-signal-safe calls.
  std::vector<std::string> arguments = request.argv;
  arguments[0] = resolveProgram(arguments[0]);
  std::vector<std::string> environment = mergedEnvironment(request.environment);
  std::vector<char*> argvPointers = pointers(arguments);
  std::vector<char*> envPointers = pointers(environment);
  const char* directory = request.workingDirectory.empty() ? nullptr : request.workingDirectory.c_str();
  const pid_t parent = getpid();

  const pid_t pid = fork();
  if (pid == 0) {
    // The getppid check catches a parent that ended before prctl took effect, which would leave no
    // one to send the signal. The child exits with 126 without writing anything.
    if (request.dieWithParent && (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)) {
      _exit(126);
    }
    // The namespace is entered first, so that the redirects, chdir and the exec all run inside it.
    if (nsFd >= 0 && setns(nsFd, CLONE_NEWNET) != 0) {
      childFails("enter the namespace");
    }
    if (dup2(input[1], STDIN_FILENO) < 0 || dup2(out[1], STDOUT_FILENO) < 0 ||
        dup2(err[1], STDERR_FILENO) < 0) {
      childFails("redirect the standard streams");
    }
    if (directory != nullptr && chdir(directory) != 0) {
      childFails("change to the working directory");
    }
    execve(argvPointers[0], argvPointers.data(), envPointers.data());
    childFails("execute the program");
  }
  // The parent drops the child's ends, so reading out[0] and err[0] sees end of file once the
  // child and anything that inherited its streams have closed them. On a fork failure nsFd and
  // these ends are closed here as well.
  closeAll({nsFd, input[1], out[1], err[1]});
  if (pid < 0) {
    error = std::string("fork failed: ") + std::strerror(errno);
    closeAll({input[0], out[0], err[0]});
    return false;
  }
  // send blocks while the socket buffer is full. MSG_NOSIGNAL turns a write to a child that has
  // ended into an error instead of SIGPIPE, which ends the loop.
  std::size_t written = 0;
  while (written < request.stdinText.size()) {
    const ssize_t sent = send(input[0], request.stdinText.data() + written,
                              request.stdinText.size() - written, MSG_NOSIGNAL);
    if (sent <= 0) {
      break;  // the child does not read its input; it will see what it got
    }
    written += static_cast<std::size_t>(sent);
  }
  // Closing our end gives the child end of file on its stdin.
  close(input[0]);
  child.pid = pid;
  // The syscall returns -1 on failure, and that value is stored as is. waitChild then skips the
  // bounded poll and waits without a limit.
  child.pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  child.outFd = out[0];
  child.errFd = err[0];
  return true;
}

int waitChild(const SpawnedChild& child, int timeoutMs) {
  pollfd ended{child.pidFd, POLLIN, 0};
  // A readable pidfd means the child has ended. A poll result of 0 is the timeout, and a timeoutMs
  // of -1 waits without a limit.
  if (child.pidFd >= 0 && poll(&ended, 1, timeoutMs) == 0) {
    return -1;
  }
  int status = 0;
  // A child that was already reaped makes waitpid fail, and the result is -1 as for a timeout.
  if (waitpid(child.pid, &status, 0) != child.pid) {
    return -1;
  }
  // An exit with code 3 gives 3; death by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int runCommand(const std::vector<std::string>& argv, std::string& output, int timeoutMs) {
  SpawnedChild child;
  std::string error;
  // The request fields in order are: no namespace, argv, no working directory, no added
  // environment, no stdin text, and no parent-death signal.
  if (!spawnChild(SpawnRequest{{}, argv, {}, {}, {}, false}, child, error)) {
    output = error;
    return -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Chunks from both streams are appended as they arrive, so stdout and stderr text can interleave
  // in `output`.
  pollfd streams[2] = {{child.outFd, POLLIN, 0}, {child.errFd, POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The loop stops at the deadline, on a poll error, or once both streams have reported end of
    // file or a read error.
    if (left.count() <= 0 || poll(streams, 2, static_cast<int>(left.count())) <= 0) {
      break;
    }
    for (pollfd& stream : streams) {
      if (stream.fd >= 0 && stream.revents != 0) {
        char buffer[4096];
        const ssize_t got = read(stream.fd, buffer, sizeof buffer);
        if (got > 0) {
          output.append(buffer, static_cast<std::size_t>(got));
        } else {
          close(stream.fd);
          stream.fd = -1;
          --open;
        }
      }
    }
  }
  // Any stream still open at the deadline is closed here. Only descriptors at 0 or above are
  // passed to close.
  for (const pollfd& stream : streams) {
    closeAll({stream.fd});
  }
  // A child that has closed its streams gets one more second to exit. After that it is killed, so
  // a hanging command returns about timeoutMs + 1000 ms after the start, usually with status 137.
  int status = waitChild(child, 1000);
  if (status < 0) {
    kill(child.pid, SIGKILL);
    status = waitChild(child, -1);
    output += "\n(killed: took too long)";
  }
  closeAll({child.pidFd});
  return status;
}

}  // namespace netvell::testing
