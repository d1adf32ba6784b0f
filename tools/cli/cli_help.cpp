/*
 * Holds the usage and help texts of the command line and picks them by topic. usageText maps a
 * command name to its usage lines, and any other topic, the empty one included, to the program's
 * usage. helpText joins that usage, a blank line and the command's long text, filling the device
 * model list into the assign and plan texts through withModels. answerOffline prints helpText for
 * a help request and usageText after a bad-argument error.
 */
#include "tools/cli/cli_help.h"

#include "assign/setup_records.h"

namespace netvell::cli {

namespace {

// Each usage is printed alone after a bad-argument error and at the top of its command's help, so
// it must read on its own; bracketed options are the optional ones.
constexpr const char* kAdaptersUsage = "Usage: netvell-cli adapters [--json]\n";
constexpr const char* kDiscoverUsage =
    "Usage: netvell-cli discover [--adapter NAME] [--wait MS] [--json]\n";
// Assign's usage wraps, with continuation lines indented to line up under the first option after
// the command name.
constexpr const char* kAssignUsage =
    "Usage: netvell-cli assign --model TEXT --mac XX-XX-XX-XX-XX-XX --ip A --mask M --gateway G\n"
    "                          [--adapter NAME] [--yes] [--advanced] [--verbose]\n"
    "                          [--verify SECONDS]\n";
// usageText and helpText know only the topic plan, so all four plan subcommands share this usage
// and the one long text below.
constexpr const char* kPlanUsage =
    "Usage: netvell-cli plan make --adapter NAME --model TEXT --first-ip A --mask M --gateway G\n"
    "                             [--wait MS]\n"
    "       netvell-cli plan check FILE --adapter NAME [--wait MS] [--json]\n"
    "       netvell-cli plan run FILE --adapter NAME [--wait MS] [--verify SECONDS] [--json]\n"
    "                            [--yes] [--rewrite]\n"
    "       netvell-cli plan from-report REPORT [--unconfirmed]\n";
constexpr const char* kHistoryUsage = "Usage: netvell-cli history [--json] [--mac ID]\n";
constexpr const char* kDoctorUsage = "Usage: netvell-cli doctor [--adapter NAME] [--json] [--probe]\n";

// Shown for an empty or unknown topic. It names the six commands that usageText and helpText
// recognise, and its exit line matches kExitDone, kExitFailed and kExitBadArguments.
constexpr const char* kProgramHelp =
    "Gives Velmar devices on the local network segment their IP address, subnet mask and\n"
    "standard gateway over UDP port 30718, from a terminal or a script.\n"
    "\n"
    "Commands:\n"
    "  adapters    List the network adapters as the adapter choice offers them.\n"
    "  discover    Ask every device on an adapter's segment to answer, and list them.\n"
    "  assign      Write new network settings into one device (or, in Advanced Mode, into\n"
    "              every device on the segment).\n"
    "  plan        Commission many devices from a plan file: make one, check it, run it.\n"
    "  history     List the assignments made from this account.\n"
    "  doctor      Check this computer's network for what keeps devices from answering.\n"
    "  help CMD    Show the help of a command (also: netvell-cli CMD --help).\n"
    "  --version   Show the version.\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 bad arguments.\n";

// These promises follow runAdapters: a failed adapter listing exits 1, while each adapter dropped
// for not carrying the query is named with its reason on stderr and leaves the exit status
// unchanged.
constexpr const char* kAdaptersHelp =
    "Lists the adapters that the adapter choice offers, each with its friendly name (the NAME\n"
    "that --adapter takes), system name, description, IPv4 address, mask and gateway.\n"
    "Adapters that are down, ports of a bridge, bond or team, or without broadcast (tunnels)\n"
    "are not offered; the reason for each goes to stderr.\n"
    "\n"
    "  --json      Print the list as JSON.\n"
    "\n"
    "Exit status: 0 listed, 1 the interface tables could not be read, 2 bad arguments.\n";

// The wait range 0 to 60000 and default 2000 repeat kLongestWaitMs and kDefaultWaitMs. Exit 0 for
// a query nobody answered matches runDiscover, which fails only when no adapter is confirmed, the
// lock is not had, or the query does not go out.
constexpr const char* kDiscoverHelp =
    "Broadcasts the discovery query on one adapter and lists every device that answered within\n"
    "the wait: its MAC-ID and the address it answered from, in the order of the answers (a\n"
    "device that answered twice from the same address is listed once).\n"
    "\n"
    "  --adapter NAME  The adapter's friendly name (see 'netvell-cli adapters'). Without it\n"
    "                  the adapter choice asks its Yes/No questions on the terminal.\n"
    "  --wait MS       How long to take answers, 0 to 60000 ms (default 2000).\n"
    "  --json          Print {\"adapter\": ..., \"devices\": [{\"mac\": ..., \"address\": ...}]}.\n"
    "\n"
    "Exit status: 0 the query went out (also when nobody answered), 1 failed, 2 bad arguments.\n";

// Holds the %MODELS% placeholder that withModels fills. The exit statuses match runAssign and
// assignExitStatus: broken address rules and unusable addresses give 2, a wrong or missing keyword
// gives 1 through enterAdvancedMode, and with --verify only a confirmed device gives 0. The
// --verify range 0 to 600 repeats kLongestVerifySeconds.
constexpr const char* kAssignHelp =
    "Runs the Assign command: refuses an address that a host already answers, confirms the\n"
    "adapter, finds the device by its MAC-ID with a discovery broadcast, and sends it\n"
    "Setup-Record0 and Setup-Record7. It prints the program's messages: warnings on stderr,\n"
    "information on stdout; \"Settings well done!\" means the settings were sent. Each\n"
    "assignment is added to the history; one that cannot be written stops the command\n"
    "before anything is sent.\n"
    "\n"
    "  --model TEXT    The device model, one of:%MODELS%\n"
    "  --mac ID        The device's MAC-ID: six two-digit hexadecimal octets separated by '-'\n"
    "                  or ':' (like 00-20-4A-12-34-56). Not needed with --advanced.\n"
    "  --ip A, --mask M, --gateway G\n"
    "                  The new settings: four decimal parts 0 to 255 (like 192.168.1.20).\n"
    "                  Refused (status 2, nothing sent) unless a device can hold them: the\n"
    "                  ip a unicast host of its subnet, the mask /1 to /30, the gateway\n"
    "                  0.0.0.0 (none) or another host of the ip's subnet.\n"
    "  --adapter NAME  Confirm the adapter of this friendly name without questions. Without\n"
    "                  it the adapter choice asks its Yes/No questions on the terminal.\n"
    "  --yes           Answer Yes to every question (the first adapter offered, without\n"
    "                  --adapter). Without a terminal and without --yes, questions get No.\n"
    "  --advanced      Advanced Mode: asks for the keyword (without echo; one line from the\n"
    "                  input when it is no terminal), then, after a confirmation, broadcasts\n"
    "                  both records to EVERY device on the adapter's segment. The keyword is\n"
    "                  set with netvell-keyword(1).\n"
    "  --verbose       Print the progress positions on stderr.\n"
    "  --verify SECONDS\n"
    "                  After \"Settings well done!\", query the segment about every second\n"
    "                  until the device answers from its new address, for at most SECONDS\n"
    "                  (0 to 600), and say on stdout: confirmed, still at old address (it\n"
    "                  answered, but from elsewhere) or not seen. Not with --advanced.\n"
    "                  Ctrl+C stops the verification; the device's history line is kept.\n"
    "\n"
    "Exit status: 0 \"Settings well done!\" was reached (with --verify: and the device was\n"
    "confirmed), 1 the assignment failed, was declined or the keyword was wrong, 2 bad\n"
    "arguments.\n";

// Holds %MODELS% once, in the plan make section. The --verify default 15 and range 0 to 600 repeat
// kDefaultVerifySeconds and kLongestVerifySeconds, and the --wait numbers repeat the wait
// constants, so those constants and this text change together.
constexpr const char* kPlanHelp =
    "A plan is a CSV file (UTF-8, a header row) with one row per device and the columns\n"
    "label (optional), model, mac, ip, mask, gateway, in any order; cells separated by ','\n"
    "or ';', other columns ignored (with a note). Every row of it is checked before anything\n"
    "is sent: a file with any invalid row is refused as a whole, each problem said as\n"
    "FILE:LINE: column NAME: what is wrong.\n"
    "\n"
    "plan make    Queries the adapter's segment and prints a plan on stdout that gives every\n"
    "             device that answered, in MAC-ID order, the next free address counting up\n"
    "             from --first-ip: addresses a host answers at (they are probed), the\n"
    "             gateway, the adapter's own and the subnet's network and broadcast addresses\n"
    "             are skipped. Fails when the subnet has too few free addresses.\n"
    "  --model TEXT    The model of every row, one of:%MODELS%\n"
    "  --first-ip A, --mask M, --gateway G\n"
    "                  The first address to give, the mask and gateway of every row; an\n"
    "                  empty (0.0.0.0) or unusable first address is refused (status 2).\n"
    "  --wait MS       How long to take answers to the query, 0 to 60000 ms (default 2000).\n"
    "\n"
    "plan check   The dry run; sends no setup record. One query finds the devices, then\n"
    "             every new address is probed (all at once). Each row gets a status:\n"
    "               ready      found, and its new address free\n"
    "               in-place   the device answers at its new address already\n"
    "               not-found  no device with the row's MAC-ID answered\n"
    "               conflict   a host answers at the new address (the detail names its MAC\n"
    "                          address where the neighbour table knows it, or says it is\n"
    "                          this computer's), the address could not be checked, two\n"
    "                          devices answer with the MAC-ID, or the device answers from\n"
    "                          where no record can reach it (0.0.0.0)\n"
    "               invalid    the row breaks a rule of the plan\n"
    "               pending    not reached: the command ended before this row\n"
    "\n"
    "plan run     Checks, then writes the ready devices in waves that fit this computer's\n"
    "             neighbour table: Setup-Record0 to every device of a wave, 500 ms,\n"
    "             Setup-Record7 to each of them, 500 ms; the wave's devices go into the history\n"
    "             at once, then it queries the segment every half second until each answers\n"
    "             from its new address. Rows end confirmed, written (not verified),\n"
    "             write-failed, not-restarted (rewritten at the address it had, and it never\n"
    "             went quiet), still-at-old-address or not-seen; devices in place are left\n"
    "             alone, so running a plan again resumes it. Before writing it asks once on\n"
    "             the terminal; without a terminal it writes only with --yes. Ctrl+C stops\n"
    "             after the wave being written (every device that got Setup-Record0 gets\n"
    "             Setup-Record7 and its history line); a second one then ends it at once.\n"
    "  --verify SECONDS  How long to look for the devices at their new addresses, 0 to 600\n"
    "                  (default 15; 0: not verified, rows end written).\n"
    "  --yes           Write without asking.\n"
    "  --rewrite       Also write the devices in place (to change only a mask or gateway).\n"
    "\n"
    "plan from-report  Prints, as a plan, the rows of a report that 'plan run --json' or\n"
    "             'plan check --json' wrote, with the addresses that plan asked for: after a\n"
    "             run whose rows were all confirmed, the plan of the segment's known-good\n"
    "             state, to check against later or to run again.\n"
    "  --unconfirmed   Only the rows that did not end confirmed or in place: the rest of a\n"
    "                  run, to run again.\n"
    "\n"
    "  --adapter NAME  The adapter's friendly name (see 'netvell-cli adapters'); required.\n"
    "  --wait MS       How long to take answers to the discovery query, 0 to 60000 ms\n"
    "                  (default 2000).\n"
    "  --json          Print one object on stdout instead of the table: {\"run\": ID,\n"
    "                  \"adapter\": NAME, \"rows\": [{\"line\", \"label\", \"mac\", \"model\",\n"
    "                  \"foundAt\", \"ip\", \"mask\", \"gateway\", \"status\", \"detail\"}],\n"
    "                  \"summary\": {\"counts\": {STATUS: N}, \"seconds\": S}}.\n"
    "\n"
    "The table goes to stdout in plan order, each row as soon as it and the rows before it\n"
    "are settled, then a line that counts the rows by status and says how long it took; on a\n"
    "terminal a progress line goes to stderr. The adapter is locked against other programs for\n"
    "the whole command.\n"
    "\n"
    "Exit status: 0 every row ready or in place (check), confirmed or in place (run;\n"
    "written with --verify 0), 1 a row is not, the segment could not be reached or the\n"
    "history could not be written, 2 bad arguments or a plan file that cannot be read or has\n"
    "an invalid row.\n";

// Shown for the history topic; the verification it lists per run is the line that runAssign
// appends after its check, and the run id is the one newRunId made for that run.
constexpr const char* kHistoryHelp =
    "Lists the assignments recorded in the history file, oldest first: every device written\n"
    "by 'netvell-cli assign', 'netvell-cli plan run' and the desktop program, once per run,\n"
    "with the run's id and its verification (pending when the program ended before it). The\n"
    "file is $XDG_STATE_HOME/netvell/history.jsonl, else ~/.local/state/netvell/history.jsonl.\n"
    "\n"
    "  --mac ID    Only the entries of the device with this MAC-ID.\n"
    "  --json      Print the entries as JSON.\n"
    "\n"
    "Exit status: 0 listed (also when there is no history yet), 1 the file could not be read\n"
    "or holds lines that are no entries, or verifications without their device's entry (they\n"
    "are named on stderr), 2 bad arguments.\n";

// Shown for the doctor topic. Here the adapter is a system name or alias, not the friendly name
// the other commands take, which is why namedAdapter does not look it up. The rule that --probe
// needs --adapter is also stated on DoctorRequest's probe field.
constexpr const char* kDoctorHelp =
    "Checks this computer for what keeps devices' answers from reaching Netvell, and says for\n"
    "each finding what was found, what it means and what to do: adapters down, without link\n"
    "or without an IPv4 address; a strict reverse-path filter (rp_filter) that drops answers\n"
    "from devices outside the adapter's subnet; several adapters in one subnet; a default\n"
    "route through a VPN tunnel; another program on UDP port 30718; whether the address\n"
    "check may send echo requests. Each finding is ok, note, warning or problem. It only\n"
    "reads the computer's settings and sends nothing, unless --probe is given.\n"
    "\n"
    "  --adapter NAME  Check only this adapter (its system name or alias) and what concerns\n"
    "                  it; asked for, its being down or without link or address is a problem.\n"
    "  --json          Print {\"worst\": ..., \"findings\": [{\"severity\", \"kind\", \"adapter\",\n"
    "                  \"found\", \"meaning\", \"action\", \"details\"}]}, with --probe also\n"
    "                  \"probe\": {\"adapter\", \"outcome\", \"text\", \"devices\": [{\"mac\",\n"
    "                  \"address\"}]}.\n"
    "  --probe         After the check, broadcast one discovery query on the adapter (needs\n"
    "                  --adapter; holds the adapter's lock like the other commands) and list\n"
    "                  every device that answered within 2 s: its MAC-ID and address. Not\n"
    "                  sent when the check found a problem.\n"
    "\n"
    "Exit status: 0 no finding is a problem (warnings and notes allowed) and, with --probe,\n"
    "the query went out (also when nobody answered); 1 otherwise; 2 bad arguments.\n";

// Builds the list from kDeviceModels, each model on a new line behind a fixed indent, and puts it
// where the placeholder stands; 8 is the length of "%MODELS%". Only the first occurrence is
// replaced, and each text passed in, kAssignHelp and kPlanHelp, holds exactly one.
std::string withModels(std::string text) {
  std::string models;
  for (const char* model : kDeviceModels) models += std::string("\n                    ") + model;
  text.replace(text.find("%MODELS%"), 8, models);
  return text;
}

}  // namespace

// Topics are compared exactly, so case matters. An empty topic, which answerOffline passes for an
// error outside a help request, or any unknown word gives the general usage with the command list.
std::string usageText(const std::string& topic) {
  if (topic == "adapters") return kAdaptersUsage;
  if (topic == "discover") return kDiscoverUsage;
  if (topic == "assign") return kAssignUsage;
  if (topic == "plan") return kPlanUsage;
  if (topic == "history") return kHistoryUsage;
  if (topic == "doctor") return kDoctorUsage;
  return "Usage: netvell-cli COMMAND [OPTIONS]   (COMMAND: adapters, discover, assign, plan,\n"
         "                                        history, doctor)\n"
         "       netvell-cli help [COMMAND] | --help | --version\n";
}

// Every help text starts with its usage and a blank line, so help and error output show the same
// usage. Only assign and plan go through withModels, since only their texts hold the placeholder.
// An unknown topic gets the program help under the general usage rather than an error.
std::string helpText(const std::string& topic) {
  if (topic == "adapters") return usageText(topic) + "\n" + kAdaptersHelp;
  if (topic == "discover") return usageText(topic) + "\n" + kDiscoverHelp;
  if (topic == "assign") return usageText(topic) + "\n" + withModels(kAssignHelp);
  if (topic == "plan") return usageText(topic) + "\n" + withModels(kPlanHelp);
  if (topic == "history") return usageText(topic) + "\n" + kHistoryHelp;
  if (topic == "doctor") return usageText(topic) + "\n" + kDoctorHelp;
  return usageText(topic) + "\n" + kProgramHelp;
}

}  // namespace netvell::cli
