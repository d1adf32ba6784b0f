#pragma once

#include <cstdio>
#include <cstdlib>

// What a detached setup worker may still reach while the program ends, and why that is safe.
//
// The program starts each setup worker on a detached thread (DetachedWorkerLauncher) and
// waits for none of them, so a worker may still be waiting, sending or showing a box when the
// main window has gone. Everything it reaches is therefore made once, never freed, and the
// process ends through endProcessWithoutDestructors, so that no destructor or atexit handler
// runs under a worker:
//
// - XportManager::instance(): the device link. The worker looks its device up there and
//   sends both records through it; heap-made on first use, never deleted.
// - linuxLinkPorts() and linuxReachabilityProbe(): the socket layer, clock, interface tables
//   and error texts behind that manager (and the probe beside it); heap-made statics.
// - ProgramPorts (made in CNETVELLApp::InitInstance, never deleted), and in it:
//   - the SharedValues: the manager and progress bar the worker reads, Advanced Mode, and
//     the run guard whose hold the worker releases when it ends;
//   - the QtMessageBoxes and QtProgressBar the worker shows its outcome through, and the
//     QtNotificationWindow the manager registers the worker's unicast socket with;
//   - the SteadyClock of the worker's wait.
// - The GuiGate, shared by those three: once the window has gone it is closed, and every
//   later box or progress call is answered at once without touching a widget.
//
// The adapter lock a worker holds is a descriptor of its own, and the job is the worker's
// copy: neither depends on anything above.
//
// netvell-cli joins its workers (JoiningWorkerLauncher) and needs none of this.

namespace netvell {

// Ends the process with `status` once its output is flushed, without destructors: a detached
// setup worker may still use the objects listed above.
[[noreturn]] inline void endProcessWithoutDestructors(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace netvell
