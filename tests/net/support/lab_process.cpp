/*
 * Runs a lab's child processes and watches them. NetnsLab::start spawns the child in a namespace,
 * hands its stdout and stderr pipes to a reader thread, and may wait for a ready line. The reader
 * appends both streams under mutex_ and signals changed_, which waitForLine and waitExit wait on;
 * outputEnded_ marks that both streams have closed. waitExit reaps the child once and caches its
 * status, and stop sends SIGTERM, then SIGKILL if needed. The destructor stops the child, joins
 * the reader and closes the pidfd, in that order.
 */
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "tests/net/support/netns_lab.h"
#include "tests/net/support/spawn.h"

namespace netvell::testing {

namespace {

// Matches whole lines only: "ready\n" holds "ready", but "ready-ish\n" does not, and neither does
// a trailing "ready" that has no newline yet.
bool hasLine(const std::string& text, const std::string& line) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      return false;  // an unfinished line is not there yet
    }
    if (text.compare(start, end - start, line) == 0 && end - start == line.size()) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

LabProcess::~LabProcess() {
  // Stopping first ends the child's streams, so the reader's loop finishes and the join cannot
  // hang.
  stop();
  if (reader_.joinable()) {
    reader_.join();
  }
  if (pidFd_ >= 0) {
    close(pidFd_);
  }
}

// On the reader thread: copies both streams into memory until both end.
void LabProcess::readOutput(int outFd, int errFd) {
  pollfd streams[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  int open = 2;
  // A timeout of -1 makes poll wait indefinitely; the loop ends when both streams have closed or
  // poll fails.
  while (open > 0 && poll(streams, 2, -1) > 0) {
    for (int index = 0; index < 2; ++index) {
      pollfd& stream = streams[index];
      if (stream.fd < 0 || stream.revents == 0) {
        continue;
      }
      char buffer[4096];
      const ssize_t got = read(stream.fd, buffer, sizeof buffer);
      // 0 means end of stream and a negative value means a read error; either way only that stream
      // is closed, and poll then skips it because its fd is negative.
      if (got <= 0) {
        close(stream.fd);
        stream.fd = -1;
        --open;
        continue;
      }
      std::lock_guard lock(mutex_);
      (index == 0 ? out_ : err_).append(buffer, static_cast<std::size_t>(got));
      changed_.notify_all();
    }
  }
  std::lock_guard lock(mutex_);
  outputEnded_ = true;
  changed_.notify_all();
}

bool LabProcess::waitForLine(const std::string& line, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Also wakes when output has ended, so a process that exits without printing the line fails at
  // once rather than at the timeout.
  changed_.wait_for(lock, timeout, [&] { return hasLine(out_, line) || outputEnded_; });
  return hasLine(out_, line);
}

std::string LabProcess::output() const {
  std::lock_guard lock(mutex_);
  return out_;
}

std::string LabProcess::errorOutput() const {
  std::lock_guard lock(mutex_);
  return err_;
}

int LabProcess::waitExit(std::chrono::milliseconds timeout) {
  if (!reaped_) {
    // A negative result leaves reaped_ false, so a later call, such as the SIGKILL path in stop,
    // waits again.
    const int status = waitChild(SpawnedChild{pid_, pidFd_, -1, -1}, static_cast<int>(timeout.count()));
    if (status < 0) {
      return -1;
    }
    exitStatus_ = status;
    reaped_ = true;
  }
  // Whatever it wrote before it ended is in out_ once its streams have closed.
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::seconds(2), [&] { return outputEnded_; });
  return exitStatus_;
}

int LabProcess::stop() {
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGTERM);
    // SIGTERM gets one second before SIGKILL is sent.
    if (waitExit(std::chrono::seconds(1)) < 0) {
      kill(pid_, SIGKILL);
      waitExit(std::chrono::seconds(5));
    }
  }
  return exitStatus_;
}

LabProcess* NetnsLab::start(ProcessSpec spec) {
  SpawnedChild child;
  std::string error;
  const SpawnRequest request{spec.ns, spec.argv, spec.workingDirectory, spec.environment,
                             spec.stdinText, true};
  if (!spawnChild(request, child, error)) {
    ADD_FAILURE() << "cannot start " << (spec.argv.empty() ? "" : spec.argv[0]) << ": " << error;
    return nullptr;
  }
  // processes_ owns the LabProcess, so the returned raw pointer stays valid for as long as the lab
  // lives.
  auto process = std::unique_ptr<LabProcess>(new LabProcess());
  process->pid_ = child.pid;
  process->pidFd_ = child.pidFd;
  LabProcess* started = process.get();
  // The lambda takes a copy of child, for its pipe descriptors, and the raw pointer; the object
  // outlives the thread because its destructor joins the thread.
  process->reader_ = std::thread([started, child] { started->readOutput(child.outFd, child.errFd); });
  processes_.push_back(std::move(process));
  // An empty readyLine means no wait, as for a command whose exit is awaited instead.
  if (!spec.readyLine.empty() && !started->waitForLine(spec.readyLine, spec.readyTimeout)) {
    // On failure the process is stopped but stays in processes_, and the caller gets nullptr.
    started->stop();
    ADD_FAILURE() << spec.argv[0] << " did not print \"" << spec.readyLine << "\" in time.\nstdout:\n"
                  << started->output() << "\nstderr:\n" << started->errorOutput();
    return nullptr;
  }
  return started;
}

}  // namespace netvell::testing
