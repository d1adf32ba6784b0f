#include "tools/cli/cli_arguments.h"

#include <algorithm>

#include <CLI/CLI.hpp>

#include "assign/setup_records.h"

namespace netvell::cli {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const std::string kBareFlag(1, '\0');

// A command's options read by CLI11; what is wrong with them is said in our words, from what
// CLI11 collected rather than from its messages.
class OptionReader {
 public:
  OptionReader() {
    app_.set_help_flag();  // help is found before any command's options are read
    app_.allow_extras();   // kept, so the first stray word can be named
  }

  void takesValue(const std::string& name) { add(name, true); }
  void isFlag(const std::string& name) { add(name, false); }

  // Empty when the words are this command's options, each at most once.
  std::string read(const std::vector<std::string>& arguments) {
    std::vector<std::string> words;  // reversed, as CLI11 takes them
    for (auto word = arguments.rbegin(); word + 1 != arguments.rend(); ++word) {
      // CLI11 reads "--name=" as "--name" and takes the next word; an empty value stays empty.
      if (word->size() > 3 && word->back() == '=' && isValueOption(word->substr(0, word->size() - 1))) {
        words.emplace_back();
        words.push_back(word->substr(0, word->size() - 1));
      } else {
        words.push_back(*word);
      }
    }
    try {
      app_.parse(words);
    } catch (const CLI::ParseError& error) {
      // Only a value option as the last word is refused while reading.
      if (isValueOption(arguments.back())) return "option " + arguments.back() + " needs a value";
      return error.what();
    }
    const std::vector<std::string> extras = app_.remaining();
    if (!extras.empty()) {
      const std::string& word = extras.front();
      if (word.rfind("--", 0) == 0 && word.size() > 2) {
        return "unknown option '" + word.substr(0, word.find('=')) + "'";
      }
      return "unexpected argument '" + word + "'";
    }
    if (positionalMarkWasDropped(arguments)) return "unexpected argument '--'";
    for (const Known& known : known_) {
      if (known.option->count() > 1) return "option " + known.name + " is given twice";
      if (!known.takesValue && known.option->count() == 1 && known.option->results()[0] != kBareFlag) {
        return "option " + known.name + " takes no value";
      }
    }
    return {};
  }

  bool has(const std::string& name) const { return find(name).option->count() != 0; }
  std::string value(const std::string& name) const { return find(name).option->results().at(0); }

 private:
  struct Known {
    std::string name;
    bool takesValue;
    CLI::Option* option;
  };

  void add(const std::string& name, bool value) {
    // A flag given alone reads as a NUL character, which no word of a command line can hold,
    // so that "--yes=true" is told from "--yes".
    CLI::Option* option = value ? app_.add_option(name) : app_.add_flag(name + "{" + kBareFlag + "}");
    // Every occurrence kept, so that a second one is named rather than silently taken.
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    known_.push_back(Known{name, value, option});
  }

  const Known& find(const std::string& name) const {
    return *std::find_if(known_.begin(), known_.end(),
                         [&](const Known& known) { return known.name == name; });
  }

  bool isValueOption(const std::string& name) const {
    return std::any_of(known_.begin(), known_.end(),
                       [&](const Known& known) { return known.takesValue && known.name == name; });
  }

  // CLI11 swallows a bare "--" where an option could stand; here it is a stray word.
  bool positionalMarkWasDropped(const std::vector<std::string>& arguments) const {
    const auto marks = [](const std::vector<std::string>& words) {
      return std::count(words.begin(), words.end(), "--");
    };
    auto kept = marks(app_.remaining());
    for (const Known& known : known_) kept += marks(known.option->results());
    return marks(arguments) > kept;
  }

  CLI::App app_;
  std::vector<Known> known_;
};

std::string modelList() {
  std::string list;
  for (const char* model : kDeviceModels) list += std::string("\n  ") + model;
  return list;
}

std::string parseAddressOption(const OptionReader& options, const std::string& name,
                               Address& address) {
  if (!options.has(name)) return "option " + name + " is required";
  const std::string text = options.value(name);
  const std::optional<Address> parsed = parseAddress(text);
  if (!parsed) {
    return "option " + name + ": '" + text +
           "' is not an IPv4 address of four decimal parts 0 to 255 (like 192.168.1.20)";
  }
  address = *parsed;
  return {};
}

ParsedCommandLine failed(Request request, std::string error) {
  return ParsedCommandLine{std::move(request), std::move(error)};
}

ParsedCommandLine parseAdapters(const std::vector<std::string>& arguments) {
  OptionReader options;
  options.isFlag("--json");
  const std::string error = options.read(arguments);
  if (!error.empty()) return failed(HelpRequest{"adapters"}, error);
  return ParsedCommandLine{AdaptersRequest{options.has("--json")}, {}};
}

ParsedCommandLine parseDiscover(const std::vector<std::string>& arguments) {
  OptionReader options;
  options.takesValue("--adapter");
  options.takesValue("--wait");
  options.isFlag("--json");
  const std::string error = options.read(arguments);
  if (!error.empty()) return failed(HelpRequest{"discover"}, error);
  DiscoverRequest request;
  request.json = options.has("--json");
  if (options.has("--adapter")) {
    request.adapter = options.value("--adapter");
    if (request.adapter.empty()) return failed(HelpRequest{"discover"}, "option --adapter is empty");
  }
  if (options.has("--wait")) {
    const std::string wait = options.value("--wait");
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
  OptionReader options;
  for (const char* name : {"--model", "--mac", "--ip", "--mask", "--gateway", "--adapter"}) {
    options.takesValue(name);
  }
  for (const char* name : {"--yes", "--advanced", "--verbose"}) options.isFlag(name);
  std::string error = options.read(arguments);
  if (!error.empty()) return failed(HelpRequest{"assign"}, error);

  AssignRequest request;
  request.yes = options.has("--yes");
  request.advanced = options.has("--advanced");
  request.verbose = options.has("--verbose");
  if (!options.has("--model")) return failed(HelpRequest{"assign"}, "option --model is required");
  request.model = options.value("--model");
  if (std::find(kDeviceModels.begin(), kDeviceModels.end(), request.model) == kDeviceModels.end()) {
    return failed(HelpRequest{"assign"},
                  "unknown model '" + request.model + "'; the models are:" + modelList());
  }
  // Advanced Mode reaches every device on the segment and does not use the MAC-ID.
  if (options.has("--mac")) {
    const std::string mac = options.value("--mac");
    const auto octets = parseMacId(mac);
    if (!octets) {
      return failed(HelpRequest{"assign"},
                    "option --mac: '" + mac +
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
    error = parseAddressOption(options, name, *address);
    if (!error.empty()) return failed(HelpRequest{"assign"}, error);
  }
  if (options.has("--adapter")) {
    request.adapter = options.value("--adapter");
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
