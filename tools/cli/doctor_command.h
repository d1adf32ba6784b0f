#pragma once

#include "netcheck/network_check.h"
#include "netcheck/segment_probe.h"
#include "tools/cli/cli_commands.h"

namespace netvell::cli {

// netvell-cli doctor: the network check of this computer, printed; with --probe, one
// discovery query on the adapter after it. The exit status.
int runDoctor(const DoctorRequest& request, CliPorts& ports);

// What doctor prints on stdout, from the findings and, with --probe, the probe's result (none
// when it was not sent). Pure, so that its forms are tested without a network.
std::string doctorOutput(const DoctorRequest& request, const std::vector<netcheck::Finding>& findings,
                         const std::optional<netcheck::SegmentProbeResult>& probe);

// 0 when no finding is a problem and a probe that was asked for went out, else 1; 2 when the
// asked adapter does not exist (a bad argument: nothing is printed but that).
int doctorExitStatus(const std::vector<netcheck::Finding>& findings,
                     const std::optional<netcheck::SegmentProbeResult>& probe, bool probeAsked);

}  // namespace netvell::cli
