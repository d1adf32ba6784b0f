#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace netvell::testing {

// Files that stand in for the system file must belong to root, and only root can become
// another user: such tests need root. CI runs as root and fails without it; elsewhere they skip.
#define NETVELL_REQUIRE_ROOT()                                                     \
  do {                                                                             \
    if (::geteuid() != 0) {                                                        \
      const char* ci = std::getenv("CI");                                          \
      if (ci != nullptr && std::string(ci) == "true") FAIL() << "needs root";      \
      GTEST_SKIP() << "needs root: the system file must belong to root";           \
    }                                                                              \
  } while (false)

struct Nobody {
  uid_t uid;
  gid_t gid;
};

// The unprivileged account, or uid and gid 65534 where the password database lacks it.
inline Nobody nobody() {
  const passwd* entry = ::getpwnam("nobody");
  return entry != nullptr ? Nobody{entry->pw_uid, entry->pw_gid} : Nobody{65534, 65534};
}

// Runs `act` in a child process that has become nobody, with exactly `environment` as its
// environment, and returns what `act` returned (or a text saying why it could not run). A
// working folder is entered before the privileges go, so it may be one nobody cannot search.
inline std::string runAsNobody(const std::map<std::string, std::string>& environment,
                               const std::function<std::string()>& act,
                               const std::string& workingFolder = {}) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    ::close(ends[0]);
    const Nobody user = nobody();
    std::string answer;
    if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0) {
      answer = "could not enter " + workingFolder;
    } else if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0 ||
               ::getuid() == 0) {
      answer = "could not become nobody";
    } else {
      ::clearenv();
      for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
      answer = act();
    }
    [[maybe_unused]] const ssize_t written = ::write(ends[1], answer.data(), answer.size());
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string answer;
  char buffer[512];
  for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the child ended abnormally: " + answer;
  return answer;
}

}  // namespace netvell::testing
