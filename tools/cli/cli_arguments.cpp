#include "tools/cli/cli_arguments.h"

#include <algorithm>
#include <map>

#include "assign/setup_records.h"

namespace netvell::cli {

namespace {

struct OptionSpec {
  const char* name;
  bool takesValue;
};

using OptionValues = std::map<std::string, std::string>;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Reads "--name value" and "--name=value" options; anything else is an error.
std::string readOptions(const std::vector<std::string>& arguments,
                        const std::vector<OptionSpec>& specs, OptionValues& values) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.rfind("--", 0) != 0 || argument.size() == 2) {
      return "unexpected argument '" + argument + "'";
    }
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const auto spec = std::find_if(specs.begin(), specs.end(),
                                   [&](const OptionSpec& known) { return name == known.name; });
    if (spec == specs.end()) return "unknown option '" + name + "'";
    if (values.count(name) != 0) return "option " + name + " is given twice";
    if (!spec->takesValue) {
      if (equals != std::string::npos) return "option " + name + " takes no value";
      values[name] = {};
    } else if (equals != std::string::npos) {
      values[name] = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      values[name] = arguments[++i];
    } else {
      return "option " + name + " needs a value";
    }
  }
  return {};
}

bool has(const OptionValues& values, const std::string& name) { return values.count(name) != 0; }

std::string modelList() {
  std::string list;
  for (const char* model : kDeviceModels) list += std::string("\n  ") + model;
  return list;
}

std::string parseAddressOption(const OptionValues& values, const std::string& name,
                               Address& address) {
  if (!has(values, name)) return "option " + name + " is required";
  const std::optional<Address> parsed = parseAddress(values.at(name));
  if (!parsed) {
    return "option " + name + ": '" + values.at(name) +
           "' is not an IPv4 address of four decimal parts 0 to 255 (like 192.168.1.20)";
  }
  address = *parsed;
  return {};
}

ParsedCommandLine failed(Request request, std::string error) {
  return ParsedCommandLine{std::move(request), std::move(error)};
}

ParsedCommandLine parseAdapters(const std::vector<std::string>& arguments) {
  OptionValues values;
  const std::string error = readOptions(arguments, {{"--json", false}}, values);
  if (!error.empty()) return failed(HelpRequest{"adapters"}, error);
  return ParsedCommandLine{AdaptersRequest{has(values, "--json")}, {}};
}

ParsedCommandLine parseDiscover(const std::vector<std::string>& arguments) {
  OptionValues values;
  const std::string error = readOptions(
      arguments, {{"--adapter", true}, {"--wait", true}, {"--json", false}}, values);
  if (!error.empty()) return failed(HelpRequest{"discover"}, error);
  DiscoverRequest request;
  request.json = has(values, "--json");
  if (has(values, "--adapter")) {
    request.adapter = values["--adapter"];
    if (request.adapter.empty()) return failed(HelpRequest{"discover"}, "option --adapter is empty");
  }
  if (has(values, "--wait")) {
    const std::string& wait = values["--wait"];
    if (wait.empty() || wait.size() > 5 || !std::all_of(wait.begin(), wait.end(), isDigit) ||
        std::stoi(wait) > kLongestWaitMs) {
      return failed(HelpRequest{"discover"}, "option --wait: '" + wait +
                                                 "' is not a number of milliseconds from 0 to " +
                                                 std::to_string(kLongestWaitMs));
    }
    request.waitMs = std::stoi(wait);
  }
  return ParsedCommandLine{request, {}};
}

ParsedCommandLine parseAssign(const std::vector<std::string>& arguments) {
  OptionValues values;
  std::string error = readOptions(arguments,
                                  {{"--model", true},
                                   {"--mac", true},
                                   {"--ip", true},
                                   {"--mask", true},
                                   {"--gateway", true},
                                   {"--adapter", true},
                                   {"--yes", false},
                                   {"--advanced", false},
                                   {"--verbose", false}},
                                  values);
  if (!error.empty()) return failed(HelpRequest{"assign"}, error);

  AssignRequest request;
  request.yes = has(values, "--yes");
  request.advanced = has(values, "--advanced");
  request.verbose = has(values, "--verbose");
  if (!has(values, "--model")) return failed(HelpRequest{"assign"}, "option --model is required");
  request.model = values["--model"];
  if (std::find(kDeviceModels.begin(), kDeviceModels.end(), request.model) == kDeviceModels.end()) {
    return failed(HelpRequest{"assign"},
                  "unknown model '" + request.model + "'; the models are:" + modelList());
  }
  // Advanced Mode reaches every device on the segment and does not use the MAC-ID.
  if (has(values, "--mac")) {
    const auto octets = parseMacId(values["--mac"]);
    if (!octets) {
      return failed(HelpRequest{"assign"},
                    "option --mac: '" + values["--mac"] +
                        "' is not a MAC-ID of six two-digit hexadecimal octets separated by "
                        "'-' or ':' (like 00-20-4A-12-34-56)");
    }
    request.macOctets = *octets;
  } else if (!request.advanced) {
    return failed(HelpRequest{"assign"}, "option --mac is required");
  }
  for (const auto& [name, address] : {std::pair<const char*, Address*>{"--ip", &request.ip},
                                      {"--mask", &request.mask},
                                      {"--gateway", &request.gateway}}) {
    error = parseAddressOption(values, name, *address);
    if (!error.empty()) return failed(HelpRequest{"assign"}, error);
  }
  if (has(values, "--adapter")) {
    request.adapter = values["--adapter"];
    if (request.adapter.empty()) return failed(HelpRequest{"assign"}, "option --adapter is empty");
  }
  return ParsedCommandLine{request, {}};
}

bool isCommand(const std::string& name) {
  return name == "adapters" || name == "discover" || name == "assign";
}

}  // namespace

std::optional<Address> parseAddress(const std::string& text) {
  Address address{0, text};
  std::size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    const std::size_t end = part < 3 ? text.find('.', start) : text.size();
    if (end == std::string::npos) return std::nullopt;
    const std::string digits = text.substr(start, end - start);
    if (digits.empty() || digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), isDigit) ||
        (digits.size() > 1 && digits[0] == '0')) {
      return std::nullopt;
    }
    const int value = std::stoi(digits);
    if (value > 255) return std::nullopt;
    address.value = (address.value << 8) | static_cast<std::uint32_t>(value);
    start = end + 1;
  }
  return address;
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return failed(HelpRequest{}, "no command given");
  const std::string& command = arguments[0];
  if (command == "--help" || command == "-h") return ParsedCommandLine{HelpRequest{}, {}};
  if (command == "--version") return ParsedCommandLine{VersionRequest{}, {}};
  if (command == "help") {
    if (arguments.size() == 1) return ParsedCommandLine{HelpRequest{}, {}};
    if (arguments.size() == 2 && isCommand(arguments[1])) {
      return ParsedCommandLine{HelpRequest{arguments[1]}, {}};
    }
    return failed(HelpRequest{}, "no help for '" + arguments.back() + "'");
  }
  if (!isCommand(command)) {
    return failed(HelpRequest{}, command.rfind('-', 0) == 0 ? "unknown option '" + command + "'"
                                                            : "unknown command '" + command + "'");
  }
  if (std::find_if(arguments.begin() + 1, arguments.end(), [](const std::string& argument) {
        return argument == "--help" || argument == "-h";
      }) != arguments.end()) {
    return ParsedCommandLine{HelpRequest{command}, {}};
  }
  if (command == "adapters") return parseAdapters(arguments);
  if (command == "discover") return parseDiscover(arguments);
  return parseAssign(arguments);
}

}  // namespace netvell::cli
