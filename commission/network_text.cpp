/*
 * Turns the network check's findings into words for people and into JSON. adapterWords words a
 * finding whose kind concerns one adapter, and machineWords words the rest, each giving what was
 * found, what it means and what to do. findingsText prints these as lines labelled by severity and
 * indented beneath, with names set by the system made terminal-safe. findingsJson puts the same
 * words beside the kind's word and the finding's detail, which detailJson converts through a
 * visitor over the detail variant.
 */
#include "commission/network_text.h"

#include <linux/if.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "commission/terminal_text.h"
#include "link/net/address_text.h"
#include "link/net/errno_text.h"

namespace netvell::commission {

namespace {

using Json = nlohmann::ordered_json;

// Joins several lambdas into one callable with all their call operators, so std::visit can pick
// one for each alternative of the detail variant.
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

// Joins with commas and a final "and": {"a", "b", "c"} gives "a, b and c", one item gives just
// that item, and none gives an empty string.
std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  }
  return text;
}

// sysctl writes the dots of an interface name ("eth0.100") as slashes.
std::string sysctlKey(const std::string& adapter) {
  std::string key = adapter;
  std::replace(key.begin(), key.end(), '.', '/');
  // For example, eth0.100 becomes net.ipv4.conf.eth0/100.rp_filter.
  return "net.ipv4.conf." + key + ".rp_filter";
}

std::string operStateWord(std::uint8_t state) {
  static const char* const kWords[] = {"unknown", "not present", "down", "lower layer down",
                                       "testing", "dormant",     "up"};
  // The words follow the kernel's IF_OPER_* numbering, from 0 (unknown) to 6 (up); any larger
  // value is printed as its number.
  return state < std::size(kWords) ? kWords[state] : "state " + std::to_string(state);
}

// Holders named in the finding; a machine with thousands of sockets on the port gets one
// readable line, not one of megabytes.
constexpr std::size_t kNamedHolders = 10;

// "listener (pid 4242), bound to 10.0.0.6", "a process of another user (uid 0), bound to 0.0.0.0
// (3 sockets)", for the first few holders, then "and 4990 more processes". A holder is a process
// that has a socket open, or, for sockets no readable process has open, their user.
std::string portHoldersText(const PortDetail& detail) {
  // One holder per phrase of the finding: who it is, the distinct local addresses its sockets are
  // bound to, and how many sockets it has.
  struct Holder {
    std::string who;  // the process, or the user of sockets whose processes are not known
    std::uint32_t uid = 0;
    std::vector<std::string> addresses;
    std::size_t sockets = 0;
  };
  std::vector<Holder> holders;
  // Keyed by whether the process is known as well as by the id, so a pid and a uid with the same
  // number never fall into one holder.
  std::map<std::pair<bool, std::uint64_t>, std::size_t> index;  // (known process, pid or uid) -> holder
  // Adds one socket to its holder, making the holder the first time it is seen. Holders keep the
  // order of first sight, and a holder's uid is that of its first socket.
  const auto add = [&](bool known, std::uint64_t id, const std::string& who, const PortSocket& socket) {
    const auto [at, added] = index.try_emplace({known, id}, holders.size());
    if (added) holders.push_back({who, socket.uid, {}, 0});
    Holder& holder = holders[at->second];
    ++holder.sockets;
    const std::string address = socket.local.text();
    if (std::find(holder.addresses.begin(), holder.addresses.end(), address) == holder.addresses.end()) {
      holder.addresses.push_back(address);  // few: those of the adapters and the wildcards
    }
  };
  for (const PortSocket& socket : detail.sockets) {
    // A socket open in several processes counts once for each of them.
    for (const SocketOwner& owner : socket.owners) {
      const std::string pid = "pid " + std::to_string(owner.pid);
      add(true, static_cast<std::uint64_t>(owner.pid),
          owner.name.empty() ? "a process (" + pid + ")" : owner.name + " (" + pid + ")", socket);
    }
    // Sockets with no readable process are grouped by their uid instead.
    if (socket.owners.empty()) add(false, socket.uid, {}, socket);
  }
  std::vector<std::string> items;
  for (std::size_t i = 0; i < std::min(holders.size(), kNamedHolders); ++i) {
    const Holder& holder = holders[i];
    std::string who = holder.who;
    if (who.empty()) {
      const bool several = holder.sockets > 1;
      const std::string user = "of another user (uid " + std::to_string(holder.uid) + ")";
      // An unknown holder is worded by its uid. Our own uid gives "another process", and any other
      // gives "a process of another user (uid 0)". With more than one socket, these become "other
      // processes" or "processes of another user".
      who = holder.uid == detail.ourUid ? (several ? "other processes" : "another process")
                                         : (several ? "processes " : "a process ") + user;
    }
    items.push_back(who + ", bound to " + joined(holder.addresses) +
                    (holder.sockets > 1 ? " (" + std::to_string(holder.sockets) + " sockets)" : ""));
  }
  // Past the first kNamedHolders holders, only a count is given: 5000 holders give ten named ones
  // and "4990 more processes".
  if (holders.size() > kNamedHolders) {
    items.push_back(std::to_string(holders.size() - kNamedHolders) + " more processes");
  }
  return joined(items);
}

std::string reversePathWord(int value) {
  // 0 is off and 1 is strict; any other value is worded as loose, with its number.
  return value == 0   ? "off (rp_filter 0)"
         : value == 1 ? "strict (rp_filter 1)"
                      : "loose (rp_filter " + std::to_string(value) + ")";
}

// The commands that give the adapter the suggested value; "all" too where it would win.
std::string reversePathAction(const std::string& adapter, const ReversePathDetail& detail) {
  // With no suggested value, the commands set 0.
  const int value = detail.suggested.value_or(0);
  std::string commands = "sudo sysctl " + sysctlKey(adapter) + "=" + std::to_string(value);
  // The larger of "all" and the adapter's value applies, so "all" is lowered too only when it is
  // above the target. With suggested 0 and all 1, both keys are set; with suggested 2 and all 1,
  // only the adapter's key is set.
  if (detail.all > value) {
    commands += " net.ipv4.conf.all.rp_filter=" + std::to_string(value);
  }
  return commands +
         " (the larger of \"all\" and the adapter's value applies; a line in /etc/sysctl.d/ keeps it after a restart)";
}

constexpr std::string_view kEchoMeaning =
    "The address check asks a new address with echo requests. On an adapter's link a host that drops them is still "
    "found by its ARP answer; through a gateway only its answers count.";

// The words of the kinds that concern one adapter; none for the others.
std::optional<FindingWords> adapterWords(const Finding& finding, const std::string& name) {
  // Kinds that concern the whole machine fall to default and give nothing, which sends
  // findingWords on to machineWords.
  switch (finding.kind) {
    case FindingKind::AdapterNotFound:
      return FindingWords{"There is no adapter named " + name + ".", "Netvell cannot use it.",
                          "Use a name that netvell-cli adapters shows."};
    case FindingKind::AdapterNotUsable: {
      const auto& detail = std::get<UnusableDetail>(finding.detail);
      const std::string meaning = "The query cannot be broadcast through it; the adapter choice does not offer it.";
      switch (detail.reason) {
        case UnusableReason::Loopback:
          return FindingWords{name + " is the loopback interface.", meaning,
                              "Use the adapter connected to the devices' segment."};
        case UnusableReason::NoBroadcast:
          return FindingWords{name + " cannot send broadcasts (a tunnel or point-to-point link).", meaning,
                              "Use the adapter connected to the devices' segment."};
        case UnusableReason::PortOfAnother:
          return FindingWords{name + " is a port of " + detail.master + ".", meaning,
                              "Use " + detail.master + ", which carries the traffic of its ports."};
      }
      // A reason outside the three cases leaves the switch and gives nothing.
      break;
    }
    case FindingKind::AdapterDown:
      return FindingWords{"The adapter is down (switched off).", "Netvell cannot reach devices through it.",
                          "Bring it up in the network settings, or with: sudo ip link set " + name + " up"};
    case FindingKind::NoLink: {
      const auto& detail = std::get<LinkDetail>(finding.detail);
      // A missing carrier is reported first. With a carrier, dormant gets its own words, and any
      // other state is named by operStateWord.
      const std::string found =
          !detail.carrier ? "The adapter is up but has no link (no carrier)."
          : detail.operState == IF_OPER_DORMANT
              ? "The adapter has a carrier but waits (dormant): for authentication or a wireless connection."
              : "The adapter has a carrier but is not operational (" + operStateWord(detail.operState) + ").";
      return FindingWords{
          found, "Devices cannot answer through it until the link is there.",
          "Check the cable, the switch port and the devices' power; on a wireless adapter, its connection."};
    }
    case FindingKind::NoIpv4Address:
      return FindingWords{
          "The adapter has no IPv4 address.",
          "Devices cannot be reached through it: the query and the answers need an address of ours on the segment.",
          "Give it an address in the devices' subnet in the network settings, or for example: sudo ip address add "
          "192.168.1.10/24 dev " +
              name};
    case FindingKind::AdapterReady: {
      std::vector<std::string> addresses;
      for (const Ipv4Prefix& prefix : std::get<AddressesDetail>(finding.detail).addresses) {
        addresses.push_back(prefixText(prefix));
      }
      // The action stays empty, so findingsText writes no "What to do" line for this finding.
      return FindingWords{"Up, with link, IPv4 " + joined(addresses) + ".",
                          "Netvell can search for devices through it.", ""};
    }
    case FindingKind::ReversePathAccepts:
      return FindingWords{
          "The reverse-path filter is " + reversePathWord(std::get<ReversePathDetail>(finding.detail).effective) + ".",
          "Answers from devices outside the adapter's subnet are accepted.", ""};
    case FindingKind::ReversePathStrict: {
      const auto& detail = std::get<ReversePathDetail>(finding.detail);
      return FindingWords{
          "The reverse-path filter is strict (rp_filter 1).",
          "The kernel drops answers from devices whose address lies outside the adapter's subnets (factory "
          "addresses, 169.254.x.x) before Netvell sees them: such devices stay invisible.",
          reversePathAction(name, detail)};
    }
    case FindingKind::ReversePathStrictDefaultHere: {
      const auto& detail = std::get<ReversePathDetail>(finding.detail);
      return FindingWords{
          "The reverse-path filter is strict (rp_filter 1); the default route leaves through this adapter.",
          "Answers from devices outside the adapter's subnets pass while the default route goes through it, but "
          "those from a subnet that another route sends elsewhere are dropped.",
          "If a device stays invisible: " + reversePathAction(name, detail)};
    }
    case FindingKind::ReversePathLooseUnrouted: {
      const auto& detail = std::get<ReversePathDetail>(finding.detail);
      // The action also offers a default route, since the meaning says the kernel drops answers
      // from addresses that no route covers.
      return FindingWords{
          "The reverse-path filter is " + reversePathWord(detail.effective) + " and there is no default route.",
          "The kernel drops answers from addresses that no route covers: a device with a factory address or "
          "169.254.x.x outside every subnet of this computer stays invisible.",
          reversePathAction(name, detail) + ", or add a default route"};
    }
    case FindingKind::ReversePathUnknown:
      return FindingWords{
          "The adapter's reverse-path filter setting could not be read.",
          "Whether answers from devices outside the adapter's subnet arrive is not known.",
          "Look with: sysctl net.ipv4.conf.all.rp_filter " + sysctlKey(name) + " (the larger applies; 1 drops them)"};
    default:
      break;
  }
  return std::nullopt;
}

FindingWords machineWords(const Finding& finding) {
  switch (finding.kind) {
    case FindingKind::TablesUnreadable: {
      const int error = std::get<SystemErrorDetail>(finding.detail).error;
      // The errno becomes the system's text, or "error N" when the system has none.
      const std::string reason =
          ErrnoText().describe(static_cast<std::uint32_t>(error)).value_or("error " + std::to_string(error));
      return {"The kernel's interface tables could not be read: " + reason + ".",
              "The adapters cannot be checked, and Netvell's adapter choice fails the same way.",
              "Try again; if it fails again, a sandbox or security policy keeps this program from asking the kernel."};
    }
    case FindingKind::NoAdapter:
      return {
          "No adapter can carry the query: every link is loopback, cannot broadcast, or is a port of a bridge, bond "
          "or team.",
          "Netvell cannot search for devices on this computer.", "Connect an adapter to the devices' segment."};
    case FindingKind::NoAdapterWithIpv4:
      return {"No adapter has an IPv4 address.",
              "Netvell cannot search for devices on this computer: the query and the answers need an address of ours "
              "on the devices' segment.",
              "Give the adapter connected to the devices' segment an address in their subnet, in the network settings "
              "or for example with: sudo ip address add 192.168.1.10/24 dev eth0"};
    case FindingKind::SharedSubnet: {
      std::vector<std::string> members;
      std::vector<std::string> adapters;
      for (const AdapterPrefix& member : std::get<SharedSubnetDetail>(finding.detail).members) {
        members.push_back(member.adapter + " (" + prefixText(member.prefix) + ")");
        // An adapter with several addresses in the shared subnet is named once among the adapters,
        // while each of its addresses stays among the members.
        if (std::find(adapters.begin(), adapters.end(), member.adapter) == adapters.end()) {
          adapters.push_back(member.adapter);
        }
      }
      return {"Adapters " + joined(adapters) + " share an IPv4 subnet: " + joined(members) + ".",
              "Answers to a query on one of them may arrive on another and be missed.",
              "Keep only the adapter on the devices' segment in that subnet: unplug the other, or give it an address "
              "in another subnet."};
    }
    case FindingKind::SubnetsDistinct:
      return {"No two adapters share an IPv4 subnet.", "Answers arrive on the adapter they are meant for.", ""};
    case FindingKind::DefaultRouteThroughTunnel: {
      const auto& detail = std::get<TunnelDetail>(finding.detail);
      // A prefix length of 0 is one default route; any other length is worded as a pair of routes
      // that together cover every address.
      const std::string route =
          detail.prefixLength == 0 ? "The default route" : "A pair of routes covering every address";
      // Table 254 is the kernel's main table and goes unnamed; any other table is given by its
      // number.
      const std::string table = detail.table == 254 ? "" : " (routing table " + std::to_string(detail.table) + ")";
      const std::string kind = detail.kind.empty() ? "" : " (" + detail.kind + ")";
      return {route + table + " leaves through " + detail.tunnel + ", a tunnel" + kind + ".",
              "Traffic to addresses outside the adapters' subnets may go into the tunnel: the address check of a new "
              "address off the adapter's subnet asks the far network, and answers from devices at such addresses may "
              "be dropped. A split tunnel that carries only its own networks is fine.",
              "Disconnect the VPN while commissioning devices, or let it leave the local network out."};
    }
    case FindingKind::NoTunnelDefaultRoute:
      return {"No default route leaves through a tunnel.", "Traffic to the devices stays on the local network.", ""};
    case FindingKind::PortHeld: {
      // portHoldersText caps the list of holders, so this line stays readable however many sockets
      // hold the port.
      return {"UDP port 30718 is held by " + portHoldersText(std::get<PortDetail>(finding.detail)) + ".",
              "Answers meant for Netvell may go to it (Linux hands a datagram to the socket bound last), or Netvell's "
              "own sockets may fail to open.",
              "Close that program while Netvell runs."};
    }
    case FindingKind::PortFree:
      return {"No other process holds UDP port 30718.", "Answers reach Netvell.", ""};
    case FindingKind::PortUnknown:
      return {"The table of UDP sockets could not be read.",
              "Whether another program takes Netvell's answers is not known.", "Look with: ss -ulpn 'sport = :30718'"};
    case FindingKind::EchoDatagram:
      // Both echo kinds share kEchoMeaning, since either way the address check can send echo
      // requests.
      return {"Echo requests without privilege are allowed (net.ipv4.ping_group_range includes a group of ours).",
              std::string(kEchoMeaning), ""};
    case FindingKind::EchoRaw:
      return {"Raw ICMP is allowed (CAP_NET_RAW).", std::string(kEchoMeaning), ""};
    case FindingKind::EchoUnavailable:
      return {
          "Neither echo requests without privilege (net.ipv4.ping_group_range) nor raw ICMP (CAP_NET_RAW) are "
          "allowed.",
          "The address check uses its UDP probe instead: a host answers it with port-unreachable, or on the "
          "adapter's link by ARP; a host through a gateway that drops UDP stays unseen.",
          "Allow echo requests for your groups: sudo sysctl net.ipv4.ping_group_range=\"0 2147483647\""};
    default:
      break;
  }
  // Any kind not handled here gives empty words.
  return {};
}

Json detailJson(const FindingDetail& detail) {
  // Each alternative of the detail variant becomes its own JSON object; a finding without detail
  // gives an empty object.
  return std::visit(
      Overloaded{
          [](const std::monostate&) { return Json::object(); },
          [](const SystemErrorDetail& item) {
            return Json{{"error", item.error}};
          },
          [](const UnusableDetail& item) {
            static const char* const kReasons[] = {"loopback", "no-broadcast", "port"};
            // The word is picked by the reason's numeric value, so this list's order has to match
            // the order of UnusableReason. The master is added only for a port of another adapter.
            Json json{{"reason", kReasons[static_cast<std::size_t>(item.reason)]}};
            if (item.reason == UnusableReason::PortOfAnother) json["master"] = item.master;
            return json;
          },
          [](const LinkDetail& item) {
            // operState is written as its word, not its number.
            return Json{{"carrier", item.carrier}, {"operState", operStateWord(item.operState)}};
          },
          [](const AddressesDetail& item) {
            Json addresses = Json::array();
            for (const Ipv4Prefix& prefix : item.addresses) addresses.push_back(prefixText(prefix));
            return Json{{"addresses", addresses}};
          },
          [](const ReversePathDetail& item) {
            Json json{{"effective", item.effective}, {"all", item.all}};
            // A missing suggested value is written as null rather than left out, so the key is
            // always present.
            json["suggested"] = item.suggested ? Json(*item.suggested) : Json(nullptr);
            return json;
          },
          [](const SharedSubnetDetail& item) {
            Json members = Json::array();
            for (const AdapterPrefix& member : item.members) {
              members.push_back({{"adapter", member.adapter}, {"address", prefixText(member.prefix)}});
            }
            return Json{{"members", members}};
          },
          [](const TunnelDetail& item) {
            return Json{{"tunnel", item.tunnel},
                        {"kind", item.kind},
                        {"linkType", item.linkType},
                        {"table", item.table},
                        {"prefixLength", item.prefixLength}};
          },
          [](const PortDetail& item) {
            Json sockets = Json::array();
            for (const PortSocket& socket : item.sockets) {
              Json owners = Json::array();
              for (const SocketOwner& owner : socket.owners) {
                // A process with no name gets null; otherUser compares each socket's uid with our
                // own.
                owners.push_back({{"pid", owner.pid}, {"name", owner.name.empty() ? Json(nullptr) : Json(owner.name)}});
              }
              sockets.push_back({{"address", socket.local.text()},
                                 {"uid", socket.uid},
                                 {"otherUser", socket.uid != item.ourUid},
                                 {"processes", owners}});
            }
            return Json{{"sockets", sockets}};
          },
          [](const EchoDetail& item) {
            Json json = Json::object();
            // pingGroupRange is a two-element array of the first and last group, or null when
            // there is none.
            json["pingGroupRange"] =
                item.pingGroups ? Json::array({item.pingGroups->first, item.pingGroups->last}) : Json(nullptr);
            return json;
          },
      },
      detail);
}

}  // namespace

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
  // A value outside the four cases reads as "problem", never as a milder word.
  return "problem";
}

std::string findingKindWord(FindingKind kind) {
  switch (kind) {
    case FindingKind::TablesUnreadable:
      return "tables-unreadable";
    case FindingKind::NoAdapter:
      return "no-adapter";
    case FindingKind::NoAdapterWithIpv4:
      return "no-adapter-with-ipv4";
    case FindingKind::AdapterNotFound:
      return "adapter-not-found";
    case FindingKind::AdapterNotUsable:
      return "adapter-not-usable";
    case FindingKind::AdapterDown:
      return "adapter-down";
    case FindingKind::NoLink:
      return "no-link";
    case FindingKind::NoIpv4Address:
      return "no-ipv4-address";
    case FindingKind::AdapterReady:
      return "adapter-ready";
    case FindingKind::ReversePathAccepts:
      return "reverse-path-accepts";
    case FindingKind::ReversePathStrict:
      return "reverse-path-strict";
    case FindingKind::ReversePathStrictDefaultHere:
      return "reverse-path-strict-default-here";
    case FindingKind::ReversePathLooseUnrouted:
      return "reverse-path-loose-unrouted";
    case FindingKind::ReversePathUnknown:
      return "reverse-path-unknown";
    case FindingKind::SharedSubnet:
      return "shared-subnet";
    case FindingKind::SubnetsDistinct:
      return "subnets-distinct";
    case FindingKind::DefaultRouteThroughTunnel:
      return "default-route-through-tunnel";
    case FindingKind::NoTunnelDefaultRoute:
      return "no-tunnel-default-route";
    case FindingKind::PortHeld:
      return "port-held";
    case FindingKind::PortFree:
      return "port-free";
    case FindingKind::PortUnknown:
      return "port-unknown";
    case FindingKind::EchoDatagram:
      return "echo-datagram";
    case FindingKind::EchoRaw:
      return "echo-raw";
    case FindingKind::EchoUnavailable:
      return "echo-unavailable";
  }
  // These words fill the kind field of findingsJson's output; a value outside the enum gives
  // "unknown".
  return "unknown";
}

FindingWords findingWords(const Finding& finding) {
  // A finding with no adapter is worded with an empty name. The adapter kinds are tried first, and
  // machineWords answers only when they give nothing.
  if (std::optional<FindingWords> words = adapterWords(finding, finding.adapter.value_or(""))) {
    return *std::move(words);
  }
  return machineWords(finding);
}

std::string findingsText(const std::vector<Finding>& findings) {
  constexpr std::string_view kIndent = "         ";
  std::string text;
  for (const Finding& finding : findings) {
    const FindingWords words = findingWords(finding);
    std::string label = severityWord(finding.severity);
    // The label is padded with spaces to the indent's nine characters, so the text after "ok" or
    // "warning" lines up with the indented lines below it.
    label.resize(kIndent.size(), ' ');
    // Names of adapters and processes come from the system, where anyone may have set them.
    text += label + terminalText((finding.adapter ? *finding.adapter + ": " : "") + words.found) + "\n";
    text += std::string(kIndent) + terminalText(words.meaning) + "\n";
    // Findings with nothing to do leave out the "What to do" line.
    if (!words.action.empty()) {
      text += std::string(kIndent) + "What to do: " + terminalText(words.action) + "\n";
    }
  }
  return text;
}

std::string findingsJson(const std::vector<Finding>& findings) {
  Json listed = Json::array();
  for (const Finding& finding : findings) {
    const FindingWords words = findingWords(finding);
    // Each finding's JSON holds the same words as findingsText, without terminalText's changes,
    // plus its kind's word and its converted detail.
    listed.push_back({{"severity", severityWord(finding.severity)},
                      {"kind", findingKindWord(finding.kind)},
                      {"adapter", finding.adapter ? Json(*finding.adapter) : Json(nullptr)},
                      {"found", words.found},
                      {"meaning", words.meaning},
                      {"action", words.action},
                      {"details", detailJson(finding.detail)}});
  }
  // worstSeverity gives the worst over all findings. The dump replaces invalid UTF-8 instead of
  // throwing, since names come from the system.
  const Json document{{"worst", severityWord(worstSeverity(findings))}, {"findings", listed}};
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace netvell::commission
