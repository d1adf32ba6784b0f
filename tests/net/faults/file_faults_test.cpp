// Configuration and setting files that cannot be read, or hold junk. Root reads every file,
// so the readers run as the unprivileged user "nobody": the configuration reader in a child
// process that drops its privileges, netvell-cli through setpriv.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "keyword/advanced_keyword.h"
#include "link/datagrams.h"
#include "link/xport_manager.h"
#include "tests/fakes/as_nobody.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/net/support/netns_lab.h"

namespace netvell {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kUnopenable = "Unable to open configuration file: \"Netvell.config\"\n";

// The lab's folder must be passable for "nobody", or every row would fail for that reason.
void openLabFolderToAll(const std::string& labFile) {
  fs::permissions(fs::path(labFile).parent_path(), fs::perms::owner_all | fs::perms::group_read |
                                                       fs::perms::group_exec | fs::perms::others_read |
                                                       fs::perms::others_exec);
}

struct ChildReading {
  bool read = false;  // the child became nobody and read; else errorLog says why not
  std::string errorLog;
  std::string newIp;  // the value of NEWIP
};

// Constructs an XportManager (which reads the configuration) in `folder`, as "nobody", in a
// child process.
ChildReading readConfigurationAsNobody(const std::string& folder) {
  const std::string report = testing::runAsNobody(
      {},
      [] {
        testing::FakeSocketLayer sockets;
        testing::FakeClock clock;
        testing::FakeInterfaceTables tables;
        testing::FakeErrorText errorText;
        XportManager manager(LinkPorts{sockets, clock, tables, errorText});
        return manager.getErrorLog() + '\0' + manager.settingValue("NEWIP");
      },
      folder);
  const std::size_t split = report.find('\0');
  if (split == std::string::npos) return {false, report, ""};
  return {true, report.substr(0, split), report.substr(split + 1)};
}

class FileFaultTest : public testing::NetnsTopologyTest {};

TEST_F(FileFaultTest, ConfigurationThatCannotBeReadOrHoldsJunkIsLoggedOrIgnoredWithoutCrashing) {
  openLabFolderToAll(lab().path("x"));
  std::string junk;
  for (int round = 0; round < 64; ++round) {
    for (int byte = 0; byte < 256; ++byte) junk += static_cast<char>(byte == ';' ? 0 : byte);
  }
  junk += std::string(32 * 1024, 'x');  // a long last line without a line feed, within the size cap
  struct Row {
    const char* name;
    std::string contents;
    fs::perms fileMode;
    fs::perms folderMode;
    std::string errorLog;
    std::string newIp;
  };
  const fs::perms readable = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read;
  const fs::perms passable = readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  const Row rows[] = {
      {"readable (the control)", "NEWIP;10.1.2.3\n", readable, passable, "", "10.1.2.3"},
      {"file without read permission", "NEWIP;10.1.2.3\n", fs::perms::none, passable, kUnopenable, ""},
      {"folder without search permission", "NEWIP;10.1.2.3\n", readable, readable, kUnopenable, ""},
      {"junk", junk, readable, passable, "", ""},
      {"larger than the size cap", "NEWIP;10.1.2.3\n" + std::string(64 * 1024, '#'), readable, passable,
       kUnopenable, ""},
  };
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path folder = lab().path("config" + std::to_string(++index));
    fs::create_directory(folder);
    std::ofstream(folder / "Netvell.config", std::ios::binary) << row.contents;
    fs::permissions(folder / "Netvell.config", row.fileMode);
    fs::permissions(folder, row.folderMode);

    const ChildReading reading = readConfigurationAsNobody(folder.string());

    EXPECT_TRUE(reading.read) << reading.errorLog;
    EXPECT_EQ(reading.errorLog, row.errorLog);
    EXPECT_EQ(reading.newIp, row.newIp);
    fs::permissions(folder, passable);
  }
}

// A keyword setting in the user's own files never opens Advanced Mode without the system
// file's leave, whether it can be read or not: the user's keyword is refused, nothing is
// broadcast, and the shipped keyword still works.
TEST_F(FileFaultTest, UsersOwnKeywordSettingReadableOrNotNeverOpensAdvancedModeAndSendsNothing) {
  const testing::Segment& a = topology().a;
  const char* cli = std::getenv("NETVELL_CLI");
  ASSERT_TRUE(cli != nullptr && cli[0] != '\0') << "NETVELL_CLI is not set";
  ASSERT_FALSE(testing::simulatorPath().empty()) << "NETVELL_DEVSIM is not set";
  if (fs::exists("/etc/netvell/netvell.conf")) {
    GTEST_SKIP() << "this machine has a system keyword setting, which decides instead";
  }
  openLabFolderToAll(lab().path("x"));
  ASSERT_NE(simulate(a, {"00:20:4A:12:34:56@" + a.segmentAddress}, "a.log"), nullptr);
  std::string userKeyword = "harbour light";  // wiped by hashFor
  const std::string setting = AdvancedKeyword::hashFor(userKeyword);
  ASSERT_FALSE(setting.empty());

  struct Row {
    const char* name;
    const char* typed;
    fs::perms fileMode;
    fs::perms folderMode;
    bool opens;
  };
  const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms passable = readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  int index = 0;
  std::size_t expectedRecords = 0;
  for (const Row& row : {Row{"the user's keyword, readable", "harbour light\n", readable, passable, false},
                         Row{"the user's keyword, file without read permission", "harbour light\n", fs::perms::none,
                             passable, false},
                         Row{"the user's keyword, folder without search permission", "harbour light\n", readable,
                             readable, false},
                         Row{"the shipped keyword (the control)", "pelican\n", readable, passable, true}}) {
    SCOPED_TRACE(row.name);
    const fs::path home = lab().path("home" + std::to_string(++index));
    const fs::path folder = home / "config" / "netvell";
    fs::create_directories(folder);
    fs::permissions(home, passable);
    fs::permissions(home / "config", passable);
    std::ofstream(folder / "netvell.conf") << "AdvModeKeyword=" << setting << "\n";
    fs::permissions(folder / "netvell.conf", row.fileMode);
    fs::permissions(folder, row.folderMode);

    const testing::Nobody nobody = testing::nobody();
    testing::ProcessSpec launch(
        topology().host,
        {"setpriv", "--reuid=" + std::to_string(nobody.uid), "--regid=" + std::to_string(nobody.gid),
         "--clear-groups", cli, "assign", "--model",
         "Velmar K-3320-11", "--ip", a.prefix + ".60", "--mask", "255.255.255.0", "--gateway",
         a.hostAddress, "--adapter", a.hostInterface, "--advanced", "--yes"});
    launch.workingDirectory = home.string();
    // The history, which must be writable before anything is sent, in a folder of nobody's own.
    const fs::path state = home / "state";
    fs::create_directories(state);
    ASSERT_EQ(chown(state.c_str(), nobody.uid, nobody.gid), 0);
    launch.environment = {"XDG_CONFIG_HOME=" + (home / "config").string(), "HOME=" + home.string(),
                          "XDG_STATE_HOME=" + state.string()};
    launch.stdinText = row.typed;
    launch.readyLine = "";
    testing::LabProcess* run = lab().start(launch);
    ASSERT_NE(run, nullptr);
    const int status = run->waitExit(20s);
    const auto records = testing::waitForSimulatorLog(
        lab().path("a.log"), [](const std::vector<testing::SimulatorRecord>&) { return false; }, 300ms);

    if (row.opens) {
      EXPECT_EQ(status, 0) << run->errorOutput();
      EXPECT_EQ(run->output(), "Settings well done!\n");
      expectedRecords += 2;
      ASSERT_EQ(records.size(), expectedRecords);
      EXPECT_EQ(records[expectedRecords - 2].length, kSetupRecord0Length);
      EXPECT_EQ(records[expectedRecords - 1].length, kSetupRecord7Length);
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_NE(run->errorOutput().find("password not correct!\n"), std::string::npos) << run->errorOutput();
      EXPECT_EQ(records.size(), expectedRecords) << "nothing broadcast";
    }
    fs::permissions(folder, passable);
  }
}

}  // namespace
}  // namespace netvell
