/*
 * Builds throwaway network namespaces for tests with the `ip` command and lets a single thread
 * enter one. Each name carries "nvl", the test process's pid and a counter, so namespaces left
 * behind by dead runs can be recognised and deleted the first time availability is checked.
 * NetnsLab records every namespace it adds and owns a temporary directory. On destruction it
 * clears its processes, deletes the namespaces in reverse order and removes the directory.
 * NamespaceScope switches only the calling thread's network namespace and switches back when
 * destroyed. NetnsTest skips when namespaces are unavailable, or fails under CI, and
 * NetnsTopologyTest adds the standard two-segment topology.
 */
#include "tests/net/support/netns_lab.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "tests/net/support/spawn.h"

namespace netvell::testing {

namespace {

constexpr char kPrefix[] = "nvl";

// For pid 4242 this gives "nvl4242-".
std::string ownPrefix() { return kPrefix + std::to_string(getpid()) + "-"; }

std::vector<std::string> splitAtBlanks(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) {
    words.push_back(word);
  }
  return words;
}

// Returns runCommand's status; output collects what ip printed, for use in failure messages.
int runIp(const std::vector<std::string>& args, std::string& output) {
  std::vector<std::string> argv = {"ip"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runCommand(argv, output);
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    text += (text.empty() ? "" : " ") + word;
  }
  return text;
}

// Records a non-fatal test failure with the command and its output, so callers only need to return
// false.
bool checkedIp(const std::vector<std::string>& args) {
  std::string output;
  if (runIp(args, output) != 0) {
    ADD_FAILURE() << "ip " << joined(args) << " failed:\n" << output;
    return false;
  }
  return true;
}

// "nvl<pid>-..." of a process that no longer runs.
bool isLeftover(const std::string& name) {
  if (name.rfind(kPrefix, 0) != 0) {
    return false;
  }
  const std::size_t digitsEnd = name.find('-');
  // Skips the three characters of "nvl": "nvl4242-3-host" gives "4242". A name with no dash yields
  // no digits and is kept.
  const std::string digits = name.substr(3, digitsEnd == std::string::npos ? 0 : digitsEnd - 3);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const auto pid = static_cast<pid_t>(std::strtol(digits.c_str(), nullptr, 10));
  // A name with this process's own pid is never a leftover. Signal 0 only checks whether the
  // process exists: ESRCH means it is gone, while EPERM, a live process of another owner, keeps
  // the name.
  return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

void removeLeftovers() {
  std::string listing;
  if (runIp({"netns", "list"}, listing) != 0) {
    return;
  }
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    // `ip netns list` may follow a name with an id in parentheses, so only the first word is
    // taken.
    const std::string name = line.substr(0, line.find(' '));
    std::string ignored;
    if (isLeftover(name)) {
      runIp({"netns", "del", name}, ignored);
    }
  }
}

std::string checkAvailability() {
  if (geteuid() != 0) {
    return "test namespaces need root (CAP_SYS_ADMIN and CAP_NET_ADMIN)";
  }
  std::string output;
  if (runIp({"-V"}, output) != 0) {
    return "the `ip` command (iproute2) is not available: " + output;
  }
  removeLeftovers();
  // Creating and deleting one namespace shows that the privileges really suffice, beyond the uid
  // check.
  const std::string probe = ownPrefix() + "probe";
  if (runIp({"netns", "add", probe}, output) != 0) {
    return "cannot create a network namespace: " + output;
  }
  runIp({"netns", "del", probe}, output);
  return {};
}

bool underCi() {
  // CI must be exactly "true" or "1"; any other value, such as "false", counts as not running
  // under CI.
  const char* ci = std::getenv("CI");
  return ci != nullptr && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

}  // namespace

std::string netnsUnavailableReason() {
  // Computed once per process, by the first test that asks, so leftovers are removed only that one
  // time.
  static const std::string reason = checkAvailability();
  return reason;
}

NetnsLab::NetnsLab() {
  std::string pattern = (std::filesystem::temp_directory_path() / "netvell-lab-XXXXXX").string();
  // mkdtemp replaces the six X characters in the string's own buffer, so pattern then names the
  // directory that was created.
  if (mkdtemp(pattern.data()) != nullptr) {
    directory_ = pattern;
  } else {
    ADD_FAILURE() << "cannot make the lab's temporary directory: " << std::strerror(errno);
  }
}

NetnsLab::~NetnsLab() {
  // Processes first: a namespace lives on while a process is inside it.
  processes_.clear();
  for (auto name = namespaces_.rbegin(); name != namespaces_.rend(); ++name) {
    std::string output;
    if (runIp({"netns", "del", *name}, output) != 0) {
      ADD_FAILURE() << "cannot remove namespace " << *name << ": " << output;
    }
  }
  if (!directory_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

std::string NetnsLab::addNamespace(const std::string& role) {
  // Shared by every lab in the process, so names stay distinct across the tests of one run, e.g.
  // "nvl4242-1-host" and then "nvl4242-2-sega".
  static std::atomic<int> counter{0};
  const std::string name = ownPrefix() + std::to_string(++counter) + "-" + role;
  if (!checkedIp({"netns", "add", name})) {
    return {};
  }
  // Recorded before lo is brought up, so the destructor deletes the namespace even if that step
  // fails.
  namespaces_.push_back(name);
  // lo starts down in a new namespace, and loopback addresses do not work until it is up.
  return checkedIp({"-n", name, "link", "set", "lo", "up"}) ? name : std::string();
}

bool NetnsLab::ip(const std::string& ns, const std::string& args) {
  std::vector<std::string> words = {"-n", ns};
  // Arguments are split at blanks, so none of them can contain a space.
  const std::vector<std::string> rest = splitAtBlanks(args);
  words.insert(words.end(), rest.begin(), rest.end());
  return checkedIp(words);
}

bool NetnsLab::addVeth(const std::string& nsA, const std::string& nameA, const std::string& nsB,
                       const std::string& nameB) {
  // The pair is created in nsA with its peer moved straight into nsB, and both ends are then set
  // up; && stops at the first failing step.
  return checkedIp({"-n", nsA, "link", "add", nameA, "type", "veth", "peer", "name", nameB, "netns", nsB}) &&
         checkedIp({"-n", nsA, "link", "set", nameA, "up"}) &&
         checkedIp({"-n", nsB, "link", "set", nameB, "up"});
}

bool NetnsLab::addAddress(const std::string& ns, const std::string& interfaceName,
                          const std::string& cidr) {
  return checkedIp({"-n", ns, "address", "add", cidr, "dev", interfaceName});
}

std::string NetnsLab::path(const std::string& fileName) const {
  return (std::filesystem::path(directory_) / fileName).string();
}

bool buildStandardTopology(NetnsLab& lab, StandardTopology& topology) {
  topology.host = lab.addNamespace("host");
  if (topology.host.empty()) {
    return false;
  }
  for (auto [segment, letter, number] : {std::tuple{&topology.a, "a", "1"}, std::tuple{&topology.b, "b", "2"}}) {
    Segment& s = *segment;
    s.ns = lab.addNamespace(std::string("seg") + letter);
    s.hostInterface = std::string("lab-") + letter;
    s.segmentInterface = "uplink";
    s.prefix = std::string("10.77.") + number;
    s.hostAddress = s.prefix + ".1";
    s.segmentAddress = s.prefix + ".2";
    // On failure the partial topology is left as it is; the lab deletes every namespace it
    // recorded when it is destroyed.
    if (s.ns.empty() || !lab.addVeth(topology.host, s.hostInterface, s.ns, s.segmentInterface) ||
        !lab.addAddress(topology.host, s.hostInterface, s.hostAddress + "/24") ||
        !lab.addAddress(s.ns, s.segmentInterface, s.segmentAddress + "/24")) {
      return false;
    }
  }
  return true;
}

NamespaceScope::NamespaceScope(const std::string& ns) {
  // thread-self rather than self, because setns changes only the calling thread's namespace.
  original_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
  // `ip netns add` bind-mounts each named namespace under /run/netns, which is what makes it
  // openable here.
  const int target = open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
  if (original_ >= 0 && target >= 0 && setns(target, CLONE_NEWNET) == 0) {
    entered_ = true;
  } else {
    ADD_FAILURE() << "cannot enter namespace " << ns << ": " << std::strerror(errno);
  }
  // After setns the thread itself holds the namespace, so the target descriptor can be closed at
  // once.
  if (target >= 0) {
    close(target);
  }
}

NamespaceScope::~NamespaceScope() {
  // Switches back only if entry succeeded; original_ was kept open until now for exactly this.
  if (entered_ && setns(original_, CLONE_NEWNET) != 0) {
    ADD_FAILURE() << "cannot return to the test's namespace: " << std::strerror(errno);
  }
  if (original_ >= 0) {
    close(original_);
  }
}

std::string simulatorPath() {
  const char* path = std::getenv("NETVELL_DEVSIM");
  return path != nullptr ? path : "";
}

void NetnsTest::SetUp() {
  const std::string reason = netnsUnavailableReason();
  if (!reason.empty()) {
    // Under CI a missing prerequisite fails the test rather than skipping it, so a runner without
    // namespaces cannot pass by skipping everything.
    if (underCi()) {
      FAIL() << "CI needs test namespaces, but " << reason;
    }
    GTEST_SKIP() << reason;
  }
  lab_ = std::make_unique<NetnsLab>();
}

void NetnsTest::TearDown() { lab_.reset(); }

LabProcess* NetnsTest::simulate(const Segment& segment, const std::vector<std::string>& devices,
                                const std::string& logName, const std::vector<std::string>& options) {
  // The simulator's path comes from NETVELL_DEVSIM, and its log goes into the lab's directory,
  // which the lab removes along with everything else in it.
  std::vector<std::string> argv = {simulatorPath(), "--log", lab().path(logName), "--exit-after", "60000"};
  for (const std::string& device : devices) argv.insert(argv.end(), {"--device", device});
  argv.insert(argv.end(), options.begin(), options.end());
  return lab().start({segment.ns, argv});
}

void NetnsTopologyTest::SetUp() {
  NetnsTest::SetUp();
  // A skipped or failed base SetUp leaves no usable lab, so the topology must not be built.
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  ASSERT_TRUE(buildStandardTopology(lab(), topology_)) << "the standard topology could not be built";
}

}  // namespace netvell::testing
