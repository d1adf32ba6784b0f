#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace netvell::testing {

// A child process with pipes on its stdout and stderr.
struct SpawnedChild {
  pid_t pid = -1;
  int pidFd = -1;  // readable once the child has ended
  int outFd = -1;
  int errFd = -1;
};

struct SpawnRequest {
  std::string ns;                        // namespace name under /run/netns; empty: the caller's
  std::vector<std::string> argv;
  std::string workingDirectory;
  std::vector<std::string> environment;  // added to the caller's environment
  std::string stdinText;
  bool dieWithParent = false;            // SIGKILL when the starting thread ends
};

// fork + setns + exec. False with a reason when the child could not be made; a program that
// cannot be executed ends with status 127 and says why on its stderr.
bool spawnChild(const SpawnRequest& request, SpawnedChild& child, std::string& error);

// Waits (bounded) for the child to end and reaps it: its status (128 + signal when killed),
// or -1 at the timeout.
int waitChild(const SpawnedChild& child, int timeoutMs);

// Runs a command to its end (at most `timeoutMs`, then killed) with stdout and stderr
// together in `output`; its exit status.
int runCommand(const std::vector<std::string>& argv, std::string& output, int timeoutMs = 10000);

}  // namespace netvell::testing
