/*
 * Builds the program's long-lived ports once and hands out two bundles: dialogPorts for the main
 * window and commissionPorts for the commissioning window. Both bundles share the same adapter
 * locks, clock, history file and run context. The GUI-facing ports all hold the one GuiGate made
 * first.
 */
#include "app/program_ports.h"

#include <QCoreApplication>

#include "app/linux_commission_segment.h"
#include "app/linux_network_check_ports.h"
#include "commission/linux_run_context.h"
#include "frontend/fill.h"
#include "link/configuration.h"
#include "link/linux_ports.h"

namespace netvell {

namespace {

// The help file: beside the program in the build tree, else in the installed share folder.
QStringList helpFileCandidates() {
  const QString fileName = QCoreApplication::applicationName() + QStringLiteral(".html");
  const QString programDirectory = QCoreApplication::applicationDirPath();
  // Tried in this order: the program's own folder, the share folder one level up, then the folder
  // set at build time by NETVELL_HELP_DIR.
  return {programDirectory + QLatin1Char('/') + fileName,
          programDirectory + QStringLiteral("/../share/netvell/") + fileName,
          QStringLiteral(NETVELL_HELP_DIR "/") + fileName};
}

}  // namespace

// Members are built in declaration order. gate_ comes before the ports that share it. shared_,
// clock_, context_ and historyFile_ come before launcher_ and history_, which take them.
ProgramPorts::ProgramPorts(const QString& applicationName)
    : gate_(std::make_shared<GuiGate>()),
      boxes_(gate_, applicationName),
      progress_(gate_),
      statusLine_(gate_),
      notifications_(gate_),
      launcher_(WorkerPorts{shared_, boxes_, clock_}),
      context_(commission::linuxRunContext()),
      historyFile_(commission::historyPath()),
      history_(handOverThrough(gate_), historyFile_, context_, applicationName.toStdString(), boxes_) {
  // Publishing history_ in shared_ lets workers that read the shared values log each assignment
  // there. history_ lives as long as this object.
  shared_.assignmentLog = &history_;
}

DialogPorts ProgramPorts::dialogPorts() {
  // The link ports are fetched once, so tables, error texts and sockets come from the same set.
  const LinkPorts link = linuxLinkPorts();
  return DialogPorts{shared_,
                     boxes_,
                     linuxReachabilityProbe(),
                     launcher_,
                     adapterLocks_,
                     link.tables,
                     link.errorText,
                     link.sockets,
                     [] () -> XportManager& { return XportManager::instance(); },
                     notifications_,
                     progress_,
                     statusLine_,
                     [] { return AdvancedKeyword::load(); },
                     helpFileCandidates(),
                     linuxNetworkCheckPorts(adapterLocks_),
                     &history_};
}

}  // namespace netvell

namespace netvell {

CommissionPorts ProgramPorts::commissionPorts() {
  // The presets as the main window reads them, from the working folder.
  const std::optional<std::string> configuration = readConfigurationFile(kConfigurationFileName);
  return CommissionPorts{linuxLinkPorts().tables,
                         linuxSegmentOpener(adapterLocks_),
                         clock_,
                         {},
                         historyFile_,
                         context_,
                         configuration ? frontend::configuredPresets(*configuration) : std::nullopt};
}

}  // namespace netvell
