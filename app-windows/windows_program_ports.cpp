/*
 * Builds the program's lasting objects around one WindowHandle and hands the main dialog
 * references to them in a WindowsDialogPorts. The constructor ties the boxes, progress,
 * notifications, warnings and the history's poster to that handle, then publishes the history,
 * warnings and progress bar in shared_ for the setup workers. Each dialogPorts call makes a new
 * bundle, reading the link ports and fill presets at that call.
 */
#include "app-windows/windows_program_ports.h"

#include "app-windows/window_job.h"
#include "commission/windows_run_context.h"
#include "frontend/fill.h"
#include "frontend/link_network_check_ports.h"
#include "frontend/link_segment.h"
#include "link/configuration.h"
#include "link/net/windows_text.h"
#include "link/windows_ports.h"

namespace netvell {

namespace {

// The presets as the main dialog reads them, from the working folder.
std::optional<DeviceAddresses> configuredFillPresets() {
  const std::optional<std::string> configuration = readConfigurationFile(kConfigurationFileName);
  return configuration ? frontend::configuredPresets(*configuration) : std::nullopt;
}

// The help file sits beside the program, in the build tree as installed.
std::wstring helpFileBesideProgram(const std::wstring& applicationName) {
  // Starts at MAX_PATH and doubles while the name fills the whole buffer, as a cut-off name does:
  // 260, 520, 1040 characters.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  // Keeps the folder with its last backslash, so C:\app\netvell.exe with the name netvell gives
  // C:\app\netvell.html; with no backslash, only the file name is left.
  return path.substr(0, path.find_last_of(L'\\') + 1) + applicationName + L".html";
}

}  // namespace

// Members are made in the header's order, not this list's, so each object may take only members
// declared above it, as launcher_ takes shared_, boxes_ and clock_.
WindowsProgramPorts::WindowsProgramPorts(const std::wstring& applicationName)
    : applicationName_(applicationName),
      boxes_(window_, applicationName),
      progress_(window_),
      notifications_(window_),
      launcher_(WorkerPorts{shared_, boxes_, clock_}),
      context_(commission::windowsRunContext()),
      historyFile_(commission::historyPath()),
      history_([&window = window_](std::function<void()> task) {
                 // The handle is read at each post, so before the dialog sets it, or after it
                 // clears it, the post reports false.
                 return WindowJob::postTo(window.get(), std::move(task));
               },
               historyFile_, context_, utf8FromWide(applicationName), boxes_),
      warnings_(window_) {
  shared_.assignmentLog = &history_;
  shared_.lookupWarnings = &warnings_;
  shared_.progressBar = &progress_;
}

WindowsDialogPorts WindowsProgramPorts::dialogPorts() {
  const LinkPorts link = windowsLinkPorts();
  return WindowsDialogPorts{shared_,
                            boxes_,
                            windowsReachabilityProbe(),
                            launcher_,
                            adapterLocks_,
                            link.tables,
                            link.errorText,
                            window_,
                            []() -> XportManager& { return XportManager::instance(); },
                            notifications_,
                            [] { return AdvancedKeyword::load(); },
                            helpFileBesideProgram(L"netvell"),
                            CommissionPorts{link.tables,
                                            linkSegmentOpener(&windowsLinkPorts, windowsReachabilityProbe(), adapterLocks_),
                                            clock_,
                                            {},
                                            historyFile_,
                                            context_,
                                            configuredFillPresets()},
                            linkNetworkCheckPorts(&windowsLinkPorts, adapterLocks_),
                            history_,
                            applicationName_};
}

}  // namespace netvell
