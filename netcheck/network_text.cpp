/*
 * Turns the network check's findings into words for people and for scripts. findingWords picks,
 * with std::visit over the finding's kind, a found/meaning/action triple, and the helpers above it
 * build the longer texts: the holders of the port, the reverse-path commands and the shared
 * subnets. findingKindWord and kindJson give each kind a fixed name and its details. findingsText
 * and findingsJson call findingWords once per finding, in the list's order, to build the terminal
 * listing and the JSON document. findingsSummary counts the findings by severity, and
 * findingCommand gives the single command a finding suggests, or an empty string.
 */
#include "netcheck/network_text.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "link/datagrams.h"
#include "link/net/address_text.h"
#include "link/net/link_numbers.h"
#include "netcheck/network_facts.h"
#include "netcheck/system_commands.h"
#include "link/terminal_text.h"

namespace netvell::netcheck {

namespace {

using Json = nlohmann::ordered_json;

// Merges the lambdas into one visitor, so std::visit calls the lambda whose parameter matches the
// variant's active kind. Where no listed lambda fits a kind and there is no generic `auto` lambda,
// the visit fails to compile, so a new kind must get a lambda in each such visit.
template <typename... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
// clang before 17 deduces no aggregate's template arguments by itself.
template <typename... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

std::string prefixText(const Ipv4Prefix& prefix) {
  return inetNtoa(prefix.address) + "/" + std::to_string(prefix.length);
}

// Joins the items as an English list: {} gives "", {"a"} gives "a", {"a","b"} gives "a and b", and
// {"a","b","c"} gives "a, b and c".
std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Puts no separator before the first item, " and " before the last, and ", " before all the
    // others.
    text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  }
  return text;
}

// sysctl writes the dots of an interface name ("eth0.100") as slashes.
std::string sysctlKey(const std::string& adapter) {
  std::string key = adapter;
  std::replace(key.begin(), key.end(), '.', '/');
  // "eth0.100" gives the key net.ipv4.conf.eth0/100.rp_filter, and the whole key goes through
  // commandWord.
  return commandWord("net.ipv4.conf." + key + ".rp_filter");
}

// The state number indexes the table, so 6 gives "up". A number past the table, such as 9, gives
// "state 9" rather than reading out of bounds.
std::string operStateWord(std::uint8_t state) {
  static const char* const kWords[] = {"unknown", "not present", "down", "lower layer down",
                                       "testing", "dormant",     "up"};
  return state < std::size(kWords) ? kWords[state] : "state " + std::to_string(state);
}

// Holders named in the finding; a machine with thousands of sockets on the port gets one
// readable line, not one of megabytes.
constexpr std::size_t kNamedHolders = 10;

// "listener (pid 4242), bound to 10.0.0.6", "a process of another user (uid 0), bound to 0.0.0.0
// (3 sockets)", for the first few holders, then "and 4990 more processes". A holder is a process
// that has a socket open, or, for sockets no readable process has open, their user.
std::string portHoldersText(const PortHeld& detail) {
  // Gathers the sockets of one holder: the number of them and their distinct local addresses, kept
  // in the order they were first seen.
  struct Holder {
    std::string who;  // the process, or the user of sockets whose processes are not known
    std::uint32_t uid = 0;
    std::vector<std::string> addresses;
    std::size_t sockets = 0;
  };
  // Holders stay in the order they are first met, and that order decides which kNamedHolders of
  // them are named.
  std::vector<Holder> holders;
  // The bool keeps a pid apart from a uid that has the same number. Without it, pid 1000 and the
  // ownerless sockets of uid 1000 would merge into one holder.
  std::map<std::pair<bool, std::uint64_t>, std::size_t> index;  // (known process, pid or uid) -> holder
  const auto add = [&](bool known, std::uint64_t id, const std::string& who, const PortSocket& socket) {
    // Offers the next free position as the holder's index. It is only stored when the key is new,
    // and the push_back on the next line then fills exactly that position.
    const auto [at, added] = index.try_emplace({known, id}, holders.size());
    if (added) holders.push_back({who, socket.uid, {}, 0});
    // The reference is taken after the push_back, because a push_back can reallocate the vector
    // and move the holders.
    Holder& holder = holders[at->second];
    ++holder.sockets;
    const std::string address = socket.local.text();
    // Each address is listed once per holder, even when the holder has many sockets bound to it.
    if (std::find(holder.addresses.begin(), holder.addresses.end(), address) == holder.addresses.end()) {
      holder.addresses.push_back(address);  // few: those of the adapters and the wildcards
    }
  };
  // A socket shared by several processes counts once for each of its owners, so the socket counts
  // of the holders can add up to more than the number of sockets.
  for (const PortSocket& socket : detail.sockets) {
    for (const SocketOwner& owner : socket.owners) {
      const std::string pid = "pid " + std::to_string(owner.pid);
      add(true, static_cast<std::uint64_t>(owner.pid),
          owner.name.empty() ? "a process (" + pid + ")" : owner.name + " (" + pid + ")", socket);
    }
    // Sockets with no readable owner are grouped by their uid, with an empty name that the loop
    // below turns into words.
    if (socket.owners.empty()) add(false, socket.uid, {}, socket);
  }
  std::vector<std::string> items;
  // Names at most kNamedHolders holders, and the rest are only counted at the end.
  for (std::size_t i = 0; i < std::min(holders.size(), kNamedHolders); ++i) {
    const Holder& holder = holders[i];
    std::string who = holder.who;
    // An unnamed holder is worded by whose it is and by how many sockets it has. With our own uid
    // and one socket it is "another process". With uid 0 and three sockets it is "processes of
    // another user (uid 0)".
    if (who.empty()) {
      const bool several = holder.sockets > 1;
      const std::string user = "of another user (uid " + std::to_string(holder.uid) + ")";
      who = holder.uid == detail.ourUid ? (several ? "other processes" : "another process")
                                         : (several ? "processes " : "a process ") + user;
    }
    items.push_back(who + ", bound to " + joined(holder.addresses) +
                    (holder.sockets > 1 ? " (" + std::to_string(holder.sockets) + " sockets)" : ""));
  }
  // Counts the holders beyond those named: with 15 holders it adds "5 more processes". The uid
  // groups are counted among them.
  if (holders.size() > kNamedHolders) {
    items.push_back(std::to_string(holders.size() - kNamedHolders) + " more processes");
  }
  return joined(items);
}

// 0 reads as off and 1 as strict; any other value reads as loose with its number, so 2 gives
// "loose (rp_filter 2)".
std::string reversePathWord(int value) {
  return value == 0   ? "off (rp_filter 0)"
         : value == 1 ? "strict (rp_filter 1)"
                      : "loose (rp_filter " + std::to_string(value) + ")";
}

// The command that gives the adapter the suggested value; "all" too where it would win.
std::string reversePathCommand(const std::string& adapter, const ReversePathValues& detail) {
  // Without a suggestion the command sets 0.
  const int value = detail.suggested.value_or(0);
  std::string adapterKey = adapter;
  std::replace(adapterKey.begin(), adapterKey.end(), '.', '/');
  // Builds the same key as sysctlKey, with the dots of the name turned into slashes, but puts
  // "=value" inside the text given to commandWord.
  std::string command = "sudo sysctl " + commandWord("net.ipv4.conf." + adapterKey + ".rp_filter=" + std::to_string(value));
  // The value that applies is the larger of "all" and the adapter's own value. If "all" is 1 and
  // the suggestion is 0, setting only the adapter would change nothing, so "all" is set as well.
  // If "all" is already at or below the suggestion, it is left alone.
  if (detail.all > value) {
    command += " net.ipv4.conf.all.rp_filter=" + std::to_string(value);
  }
  return command;
}

// Adds to the command why "all" may appear in it and how to keep the setting after a restart.
std::string reversePathAction(const std::string& adapter, const ReversePathValues& detail) {
  return reversePathCommand(adapter, detail) +
         " (the larger of \"all\" and the adapter's value applies; a line in /etc/sysctl.d/ keeps it after a restart)";
}

// Reads both "all" and the adapter's own value, because the larger of the two applies.
std::string reversePathLookCommand(const std::string& adapter) {
  return "sysctl net.ipv4.conf.all.rp_filter " + sysctlKey(adapter);
}

// The range spans every group id from 0 to 2147483647, so any group of the user allows echo
// requests without privilege.
constexpr std::string_view kPingGroupsCommand = "sudo sysctl net.ipv4.ping_group_range=\"0 2147483647\"";

constexpr std::string_view kEchoMeaning =
    "The address check asks a new address with echo requests. On an adapter's link a host that drops them is still "
    "found by its ARP answer; through a gateway only its answers count.";

// describe gives an empty optional when the system has no text for the code, and the text then
// falls back to "error N" with the number as it stands.
FindingWords tablesUnreadableWords(int error) {
  const std::string reason =
      factsErrorText().describe(static_cast<std::uint32_t>(error)).value_or("error " + std::to_string(error));
  return {"The kernel's interface tables could not be read: " + reason + ".",
          "The adapters cannot be checked, and Netvell's adapter choice fails the same way.",
          "Try again; if it fails again, a sandbox or security policy keeps this program from asking the kernel."};
}

// The meaning is the same for each reason; only the finding and the action change with the reason.
FindingWords notUsableWords(const std::string& name, const AdapterNotUsable& kind) {
  const std::string meaning = "The query cannot be broadcast through it; the adapter choice does not offer it.";
  switch (kind.reason) {
    case UnusableReason::Loopback:
      return {name + " is the loopback interface.", meaning, "Use the adapter connected to the devices' segment."};
    case UnusableReason::NoBroadcast:
      return {name + " cannot send broadcasts (a tunnel or point-to-point link).", meaning,
              "Use the adapter connected to the devices' segment."};
    case UnusableReason::PortOfAnother:
      return {name + " is a port of " + kind.master + ".", meaning,
              "Use " + kind.master + ", which carries the traffic of its ports."};
  }
  // Reached only for a reason value outside the enumerators, and then gives three empty texts.
  return {};
}

// A missing carrier decides the wording whatever the operational state is. With a carrier, dormant
// gets its own sentence, and any other state is named through operStateWord.
FindingWords noLinkWords(const NoLink& kind) {
  const std::string found =
      !kind.carrier ? "The adapter is up but has no link (no carrier)."
      : kind.operState == linknum::kOperDormant
          ? "The adapter has a carrier but waits (dormant): for authentication or a wireless connection."
          : "The adapter has a carrier but is not operational (" + operStateWord(kind.operState) + ").";
  return {found, "Devices cannot answer through it until the link is there.",
          "Check the cable, the switch port and the devices' power; on a wireless adapter, its connection."};
}

FindingWords sharedSubnetWords(const SharedSubnet& kind) {
  std::vector<std::string> members;
  std::vector<std::string> adapters;
  for (const AdapterPrefix& member : kind.members) {
    members.push_back(member.adapter + " (" + prefixText(member.prefix) + ")");
    if (std::find(adapters.begin(), adapters.end(), member.adapter) == adapters.end()) {
      adapters.push_back(member.adapter);
    }
  }
  return {"Adapters " + joined(adapters) + " share an IPv4 subnet: " + joined(members) + ".",
          "Answers to a query on one of them may arrive on another and be missed.",
          "Keep only the adapter on the devices' segment in that subnet: unplug the other, or give it an address "
          "in another subnet."};
}

FindingWords tunnelWords(const DefaultRouteThroughTunnel& kind) {
  // A prefix length of 0 is the single default route; any other length means the tunnel holds a
  // pair of routes that together cover every address.
  const std::string route = kind.prefixLength == 0 ? "The default route" : "A pair of routes covering every address";
  // Table 254, Linux's main routing table, is left unnamed; any other table number is printed.
  const std::string table = kind.table == 254 ? "" : " (routing table " + std::to_string(kind.table) + ")";
  const std::string linkKind = kind.kind.empty() ? "" : " (" + kind.kind + ")";
  return {route + table + " leaves through " + kind.tunnel + ", a tunnel" + linkKind + ".",
          "Traffic to addresses outside the adapters' subnets may go into the tunnel: the address check of a new "
          "address off the adapter's subnet asks the far network, and answers from devices at such addresses may "
          "be dropped. A split tunnel that carries only its own networks is fine.",
          "Disconnect the VPN while commissioning devices, or let it leave the local network out."};
}

// The query's port as the texts name it: "UDP port 30718".
std::string portText() { return "UDP port " + std::to_string(kDevicePort); }

// The suggestion is written as null when there is none, so scripts find the key in every
// reverse-path finding.
Json reversePathJson(const ReversePathValues& values) {
  Json json{{"effective", values.effective}, {"all", values.all}};
  json["suggested"] = values.suggested ? Json(*values.suggested) : Json(nullptr);
  return json;
}

// The ping group range becomes [first, last], or null when it is not known.
Json echoJson(const std::optional<EchoFacts::GroupRange>& pingGroups) {
  Json json = Json::object();
  json["pingGroupRange"] = pingGroups ? Json::array({pingGroups->first, pingGroups->last}) : Json(nullptr);
  return json;
}

// The details of a finding for scripts; {} for the kinds that hold none.
Json kindJson(const FindingKind& kind) {
  return std::visit(
      Overloaded{
          [](const TablesUnreadable& item) { return Json{{"error", item.error}}; },
          [](const NoAdapter&) { return Json::object(); },
          [](const NoAdapterWithIpv4&) { return Json::object(); },
          [](const AdapterNotFound&) { return Json::object(); },
          [](const AdapterNotUsable& item) {
            // Indexed by the enum's underlying value, so the order of this table must match the
            // order of UnusableReason's enumerators.
            static const char* const kReasons[] = {"loopback", "no-broadcast", "port"};
            Json json{{"reason", kReasons[static_cast<std::size_t>(item.reason)]}};
            // Only a port has a master, so the key is left out for the other reasons.
            if (item.reason == UnusableReason::PortOfAnother) json["master"] = item.master;
            return json;
          },
          [](const AdapterDown&) { return Json::object(); },
          [](const NoLink& item) {
            return Json{{"carrier", item.carrier}, {"operState", operStateWord(item.operState)}};
          },
          [](const NoIpv4Address&) { return Json::object(); },
          [](const AdapterReady& item) {
            Json addresses = Json::array();
            for (const Ipv4Prefix& prefix : item.addresses) addresses.push_back(prefixText(prefix));
            return Json{{"addresses", addresses}};
          },
          [](const ReversePathAccepts& item) { return reversePathJson(item.values); },
          [](const ReversePathStrict& item) { return reversePathJson(item.values); },
          [](const ReversePathStrictDefaultHere& item) { return reversePathJson(item.values); },
          [](const ReversePathLooseUnrouted& item) { return reversePathJson(item.values); },
          [](const ReversePathUnknown&) { return Json::object(); },
          [](const SharedSubnet& item) {
            Json members = Json::array();
            for (const AdapterPrefix& member : item.members) {
              members.push_back({{"adapter", member.adapter}, {"address", prefixText(member.prefix)}});
            }
            return Json{{"members", members}};
          },
          [](const SubnetsDistinct&) { return Json::object(); },
          [](const DefaultRouteThroughTunnel& item) {
            return Json{{"tunnel", item.tunnel},
                        {"kind", item.kind},
                        {"linkType", item.linkType},
                        {"table", item.table},
                        {"prefixLength", item.prefixLength}};
          },
          [](const NoTunnelDefaultRoute&) { return Json::object(); },
          [](const PortHeld& item) {
            Json sockets = Json::array();
            for (const PortSocket& socket : item.sockets) {
              Json owners = Json::array();
              for (const SocketOwner& owner : socket.owners) {
                // An empty process name becomes null instead of "".
                owners.push_back({{"pid", owner.pid}, {"name", owner.name.empty() ? Json(nullptr) : Json(owner.name)}});
              }
              sockets.push_back({{"address", socket.local.text()},
                                 {"uid", socket.uid},
                                 {"otherUser", socket.uid != item.ourUid},
                                 {"processes", owners}});
            }
            return Json{{"sockets", sockets}};
          },
          [](const PortFree&) { return Json::object(); },
          [](const PortUnknown&) { return Json::object(); },
          [](const EchoDatagram& item) { return echoJson(item.pingGroups); },
          [](const EchoRaw& item) { return echoJson(item.pingGroups); },
          [](const EchoUnavailable& item) { return echoJson(item.pingGroups); },
      },
      kind);
}

}  // namespace

// Gives the word used in the listing's labels, in the summary and in the JSON. A value outside the
// enumerators falls through to "problem".
std::string severityWord(Severity severity) {
  switch (severity) {
    case Severity::Ok:
      return "ok";
    case Severity::Note:
      return "note";
    case Severity::Warning:
      return "warning";
    case Severity::Problem:
      return "problem";
  }
  return "problem";
}

// Gives each kind one fixed name, which the JSON's "kind" field carries. There is no generic
// lambda here, so a kind added to the variant without a name fails to compile.
std::string findingKindWord(const FindingKind& kind) {
  return std::visit(Overloaded{
                        [](const TablesUnreadable&) { return "tables-unreadable"; },
                        [](const NoAdapter&) { return "no-adapter"; },
                        [](const NoAdapterWithIpv4&) { return "no-adapter-with-ipv4"; },
                        [](const AdapterNotFound&) { return "adapter-not-found"; },
                        [](const AdapterNotUsable&) { return "adapter-not-usable"; },
                        [](const AdapterDown&) { return "adapter-down"; },
                        [](const NoLink&) { return "no-link"; },
                        [](const NoIpv4Address&) { return "no-ipv4-address"; },
                        [](const AdapterReady&) { return "adapter-ready"; },
                        [](const ReversePathAccepts&) { return "reverse-path-accepts"; },
                        [](const ReversePathStrict&) { return "reverse-path-strict"; },
                        [](const ReversePathStrictDefaultHere&) { return "reverse-path-strict-default-here"; },
                        [](const ReversePathLooseUnrouted&) { return "reverse-path-loose-unrouted"; },
                        [](const ReversePathUnknown&) { return "reverse-path-unknown"; },
                        [](const SharedSubnet&) { return "shared-subnet"; },
                        [](const SubnetsDistinct&) { return "subnets-distinct"; },
                        [](const DefaultRouteThroughTunnel&) { return "default-route-through-tunnel"; },
                        [](const NoTunnelDefaultRoute&) { return "no-tunnel-default-route"; },
                        [](const PortHeld&) { return "port-held"; },
                        [](const PortFree&) { return "port-free"; },
                        [](const PortUnknown&) { return "port-unknown"; },
                        [](const EchoDatagram&) { return "echo-datagram"; },
                        [](const EchoRaw&) { return "echo-raw"; },
                        [](const EchoUnavailable&) { return "echo-unavailable"; },
                    },
                    kind);
}

FindingWords findingWords(const Finding& finding) {
  // An empty name when the finding has no adapter. Only the lambdas that capture it, those of the
  // kinds about a single adapter, use it.
  const std::string name = finding.adapter.value_or("");
  return std::visit(
      Overloaded{
          [](const TablesUnreadable& kind) { return tablesUnreadableWords(kind.error); },
          [](const NoAdapter&) {
            return FindingWords{
                "No adapter can carry the query: every link is loopback, cannot broadcast, or is a port of a bridge, "
                "bond or team.",
                "Netvell cannot search for devices on this computer.", "Connect an adapter to the devices' segment."};
          },
          [](const NoAdapterWithIpv4&) {
            return FindingWords{
                "No adapter has an IPv4 address.",
                "Netvell cannot search for devices on this computer: the query and the answers need an address of "
                "ours on the devices' segment.",
                "Give the adapter connected to the devices' segment an address in their subnet, in the network "
                "settings or for example with: " + addressExample(exampleAdapter())};
          },
          [&](const AdapterNotFound&) {
            return FindingWords{"There is no adapter named " + name + ".", "Netvell cannot use it.",
                                "Use a name that netvell-cli adapters shows."};
          },
          [&](const AdapterNotUsable& kind) { return notUsableWords(name, kind); },
          [&](const AdapterDown&) {
            return FindingWords{"The adapter is down (switched off).", "Netvell cannot reach devices through it.",
                                "Bring it up in the network settings, or with: " + linkUpCommand(name)};
          },
          [](const NoLink& kind) { return noLinkWords(kind); },
          [&](const NoIpv4Address&) {
            return FindingWords{"The adapter has no IPv4 address.",
                                "Devices cannot be reached through it: the query and the answers need an address of "
                                "ours on the segment.",
                                "Give it an address in the devices' subnet in the network settings, or for example: " +
                                    addressExample(name)};
          },
          [](const AdapterReady& kind) {
            std::vector<std::string> addresses;
            for (const Ipv4Prefix& prefix : kind.addresses) addresses.push_back(prefixText(prefix));
            return FindingWords{"Up, with link, IPv4 " + joined(addresses) + ".",
                                "Netvell can search for devices through it.", ""};
          },
          [](const ReversePathAccepts& kind) {
            return FindingWords{"The reverse-path filter is " + reversePathWord(kind.values.effective) + ".",
                                "Answers from devices outside the adapter's subnet are accepted.", ""};
          },
          [&](const ReversePathStrict& kind) {
            return FindingWords{
                "The reverse-path filter is strict (rp_filter 1).",
                "The kernel drops answers from devices whose address lies outside the adapter's subnets (factory "
                "addresses, 169.254.x.x) before Netvell sees them: such devices stay invisible.",
                reversePathAction(name, kind.values)};
          },
          [&](const ReversePathStrictDefaultHere& kind) {
            return FindingWords{
                "The reverse-path filter is strict (rp_filter 1); the default route leaves through this adapter.",
                "Answers from devices outside the adapter's subnets pass while the default route goes through it, "
                "but those from a subnet that another route sends elsewhere are dropped.",
                "If a device stays invisible: " + reversePathAction(name, kind.values)};
          },
          [&](const ReversePathLooseUnrouted& kind) {
            return FindingWords{
                "The reverse-path filter is " + reversePathWord(kind.values.effective) +
                    " and there is no default route.",
                "The kernel drops answers from addresses that no route covers: a device with a factory address or "
                "169.254.x.x outside every subnet of this computer stays invisible.",
                reversePathAction(name, kind.values) + ", or add a default route"};
          },
          [&](const ReversePathUnknown&) {
            return FindingWords{"The adapter's reverse-path filter setting could not be read.",
                                "Whether answers from devices outside the adapter's subnet arrive is not known.",
                                "Look with: " + reversePathLookCommand(name) + " (the larger applies; 1 drops them)"};
          },
          [](const SharedSubnet& kind) { return sharedSubnetWords(kind); },
          [](const SubnetsDistinct&) {
            return FindingWords{"No two adapters share an IPv4 subnet.", "Answers arrive on the adapter they are meant for.",
                                ""};
          },
          [](const DefaultRouteThroughTunnel& kind) { return tunnelWords(kind); },
          [](const NoTunnelDefaultRoute&) {
            return FindingWords{"No default route leaves through a tunnel.",
                                "Traffic to the devices stays on the local network.", ""};
          },
          [](const PortHeld& kind) {
            return FindingWords{portText() + " is held by " + portHoldersText(kind) + ".",
                                portHolderMeaning(),
                                "Close that program while Netvell runs."};
          },
          [](const PortFree&) {
            return FindingWords{"No other process holds " + portText() + ".", "Answers reach Netvell.", ""};
          },
          [](const PortUnknown&) {
            return FindingWords{"The table of UDP sockets could not be read.",
                                "Whether another program takes Netvell's answers is not known.",
                                "Look with: " + portLookCommand()};
          },
          [](const EchoDatagram&) {
            return FindingWords{
                "Echo requests without privilege are allowed (net.ipv4.ping_group_range includes a group of ours).",
                std::string(kEchoMeaning), ""};
          },
          [](const EchoRaw&) {
            return FindingWords{"Raw ICMP is allowed (CAP_NET_RAW).", std::string(kEchoMeaning), ""};
          },
          [](const EchoUnavailable&) {
            return FindingWords{
                "Neither echo requests without privilege (net.ipv4.ping_group_range) nor raw ICMP (CAP_NET_RAW) are "
                "allowed.",
                "The address check uses its UDP probe instead: a host answers it with port-unreachable, or on the "
                "adapter's link by ARP; a host through a gateway that drops UDP stays unseen.",
                "Allow echo requests for your groups: " + std::string(kPingGroupsCommand)};
          },
      },
      finding.kind);
}

// Only the kinds listed before the generic lambda give a command. The generic `auto` lambda gives
// "" for every other kind, including any kind added later, because std::visit prefers the exact
// non-template matches.
std::string findingCommand(const Finding& finding) {
  const std::string name = finding.adapter.value_or("");
  return std::visit(
      Overloaded{
          [&](const ReversePathStrict& kind) { return reversePathCommand(name, kind.values); },
          [&](const ReversePathStrictDefaultHere& kind) { return reversePathCommand(name, kind.values); },
          [&](const ReversePathLooseUnrouted& kind) { return reversePathCommand(name, kind.values); },
          [&](const ReversePathUnknown&) { return reversePathLookCommand(name); },
          [&](const AdapterDown&) { return linkUpCommand(name); },
          [](const PortUnknown&) { return portLookCommand(); },
          [](const EchoUnavailable&) { return std::string(kPingGroupsCommand); },
          [](const auto&) { return std::string(); },
      },
      finding.kind);
}

// Counts the findings by severity and reports the graver ones first. One problem, two warnings, no
// notes and three ok give "1 problem and 2 warnings; the other 3 findings are ok."
std::string findingsSummary(const std::vector<Finding>& findings) {
  const auto count = [&findings](Severity severity) {
    return static_cast<std::size_t>(std::count_if(findings.begin(), findings.end(),
                                                  [severity](const Finding& finding) { return finding.severity == severity; }));
  };
  const auto counted = [](std::size_t number, const std::string& word) {
    return std::to_string(number) + " " + word + (number == 1 ? "" : "s");
  };
  const std::size_t ok = count(Severity::Ok);
  // An empty list is caught before the "all ok" test, since 0 ok would otherwise equal a size of
  // 0.
  if (findings.empty()) return "Nothing was checked.";
  if (ok == findings.size()) return ok == 1 ? "The one finding is ok." : "All " + std::to_string(ok) + " findings are ok.";
  std::vector<std::string> graver;
  // Goes from the gravest severity down, and leaves out the severities that have no findings.
  for (const Severity severity : {Severity::Problem, Severity::Warning, Severity::Note}) {
    if (const std::size_t number = count(severity); number > 0) graver.push_back(counted(number, severityWord(severity)));
  }
  std::string text = joined(graver);
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  // When no finding is ok, the counts alone make the sentence.
  if (ok == 0) return text + ".";
  return text + "; " + (ok == 1 ? "the other finding is ok." : "the other " + std::to_string(ok) + " findings are ok.");
}

// Lists each finding in up to three lines: the severity label with the adapter's name and what was
// found, then the meaning, then the action when there is one.
std::string findingsText(const std::vector<Finding>& findings) {
  constexpr std::string_view kIndent = "         ";
  std::string text;
  for (const Finding& finding : findings) {
    const FindingWords words = findingWords(finding);
    std::string label = severityWord(finding.severity);
    // Pads the label with spaces to the width of the indent, nine characters, so "ok" and
    // "warning" both line up the text after them. A longer label would be cut at that width.
    label.resize(kIndent.size(), ' ');
    // Names of adapters and processes come from the system, where anyone may have set them.
    text += label + terminalText((finding.adapter ? *finding.adapter + ": " : "") + words.found) + "\n";
    text += std::string(kIndent) + terminalText(words.meaning) + "\n";
    // Findings with nothing to do, such as the ok ones, get no "What to do" line.
    if (!words.action.empty()) {
      text += std::string(kIndent) + "What to do: " + terminalText(words.action) + "\n";
    }
  }
  return text;
}

// Writes one object per finding, with the same words as the listing plus the kind's name and its
// details.
std::string findingsJson(const std::vector<Finding>& findings) {
  Json listed = Json::array();
  for (const Finding& finding : findings) {
    const FindingWords words = findingWords(finding);
    listed.push_back({{"severity", severityWord(finding.severity)},
                      {"kind", findingKindWord(finding.kind)},
                      {"adapter", finding.adapter ? Json(*finding.adapter) : Json(nullptr)},
                      {"found", words.found},
                      {"meaning", words.meaning},
                      {"action", words.action},
                      {"details", kindJson(finding.kind)}});
  }
  // The document's "worst" field is the word for the severity that worstSeverity chooses from all
  // the findings.
  const Json document{{"worst", severityWord(worstSeverity(findings))}, {"findings", listed}};
  // The JSON is indented by two spaces and keeps non-ASCII text as it is. Invalid UTF-8, as in a
  // name set by anyone, is replaced with U+FFFD instead of making dump throw.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace netvell::netcheck
