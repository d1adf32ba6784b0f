/*
 * Turns the command line's words into one request per command, or a help request paired with an
 * error text. parseCommandLine settles help and version first, then hands all words, command word
 * first, to that command's parser. Each parser declares its options on an OptionReader, reads
 * them, then checks and converts values one by one, stopping at the first error. OptionReader
 * drives CLI11 but reports problems in its own wording, built from what CLI11 collected rather
 * than its messages. parseAddress is shared with callers outside.
 */
#include "tools/cli/cli_arguments.h"

#include <algorithm>

#include <CLI/CLI.hpp>

#include "assign/setup_records.h"

namespace netvell::cli {

namespace {

// An ASCII digit test that does not depend on the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A one-character string holding NUL, the value a flag records when given alone.
const std::string kBareFlag(1, '\0');

std::string notAMacIdText(const std::string& name, const std::string& text) {
  return "option " + name + ": '" + text +
         "' is not a MAC-ID of six two-digit hexadecimal octets separated by '-' or ':' (like "
         "00-20-4A-12-34-56)";
}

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
  // One word that is no option may stand anywhere among the options: the file.
  void takesFile() { takesFile_ = true; }

  // Empty when the words are this command's options, each at most once.
  std::string read(const std::vector<std::string>& arguments) {
    std::vector<std::string> words;  // reversed, as CLI11 takes them
    // Walks from the last word down to the second, so arguments[0], the command word or the plan
    // action, never reaches CLI11; arguments must not be empty.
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
    // Remaining words are those no declared option took; an unknown "--name=value" is named
    // without its value.
    for (const std::string& word : app_.remaining()) {
      if (word.rfind("--", 0) == 0 && word.size() > 2) {
        return "unknown option '" + word.substr(0, word.find('=')) + "'";
      }
      // With takesFile the first stray word becomes the file; a second one, an empty one, or any
      // one when no file is taken is refused.
      if (!takesFile_ || !file_.empty() || word.empty()) return "unexpected argument '" + word + "'";
      file_ = word;
    }
    if (positionalMarkWasDropped(arguments)) return "unexpected argument '--'";
    for (const Known& known : known_) {
      // TakeAll keeps each occurrence, so a repeat shows as a count above 1.
      if (known.option->count() > 1) return "option " + known.name + " is given twice";
      // A flag written as "--yes=true" records "true" instead of the NUL default and is refused.
      if (!known.takesValue && known.option->count() == 1 && known.option->results()[0] != kBareFlag) {
        return "option " + known.name + " takes no value";
      }
    }
    return {};
  }

  // The name must have been declared through takesValue or isFlag, since find dereferences its
  // search result without checking it.
  bool has(const std::string& name) const { return find(name).option->count() != 0; }
  const std::string& file() const { return file_; }
  // The first result; after a successful read each option holds at most one.
  std::string value(const std::string& name) const { return find(name).option->results().at(0); }

 private:
  struct Known {
    std::string name;
    bool takesValue;
    CLI::Option* option;
  };

  // A value option takes CLI11's add_option; a flag takes add_flag with the NUL as its default
  // value.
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
    // A "--" left among the remaining words or taken as some option's value counts as kept; any
    // beyond those was dropped by CLI11.
    auto kept = marks(app_.remaining());
    for (const Known& known : known_) kept += marks(known.option->results());
    return marks(arguments) > kept;
  }

  CLI::App app_;
  std::vector<Known> known_;
  bool takesFile_ = false;
  std::string file_;
};

// Each model on its own indented line, to follow "the models are:".
std::string modelList() {
  std::string list;
  for (const char* model : kDeviceModels) list += std::string("\n  ") + model;
  return list;
}

std::string parseAddressOption(const OptionReader& options, const std::string& name,
                               Address& address) {
  // Every address option is required; the text is kept in the Address beside its value.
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

// A whole number from 0 to `largest` into `number`, when the option is given.
std::string parseNumberOption(const OptionReader& options, const std::string& name,
                              const std::string& unit, int largest, int& number) {
  if (!options.has(name)) return {};
  const std::string text = options.value(name);
  // Digits only and at most five of them, so stoi cannot overflow before the comparison with
  // largest; leading zeros pass, "007" reads as 7.
  if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), isDigit) ||
      std::stoi(text) > largest) {
    return "option " + name + ": '" + text + "' is not a number of " + unit + " from 0 to " +
           std::to_string(largest);
  }
  // When the option is absent, number is left alone, so the caller's default stands.
  number = std::stoi(text);
  return {};
}

// The adapter's friendly name, which the plan commands need.
std::string parseAdapterOption(const OptionReader& options, std::string& adapter) {
  if (!options.has("--adapter")) return "option --adapter is required";
  adapter = options.value("--adapter");
  // An empty string here is success, as with every parse helper in this file.
  return adapter.empty() ? "option --adapter is empty" : "";
}

std::string parseModelOption(const OptionReader& options, std::string& model) {
  if (!options.has("--model")) return "option --model is required";
  model = options.value("--model");
  // An exact, case-sensitive match against kDeviceModels.
  if (std::find(kDeviceModels.begin(), kDeviceModels.end(), model) == kDeviceModels.end()) {
    return "unknown model '" + model + "'; the models are:" + modelList();
  }
  return {};
}

// Each failure carries the help request of its command, so the error can be shown beside that
// command's help.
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
  std::string error = options.read(arguments);
  if (!error.empty()) return failed(HelpRequest{"discover"}, error);
  DiscoverRequest request;
  request.json = options.has("--json");
  if (options.has("--adapter")) {
    request.adapter = options.value("--adapter");
    // Discover's adapter is optional, but when given it may not be empty.
    if (request.adapter.empty()) return failed(HelpRequest{"discover"}, "option --adapter is empty");
  }
  error = parseNumberOption(options, "--wait", "milliseconds", kLongestWaitMs, request.waitMs);
  if (!error.empty()) return failed(HelpRequest{"discover"}, error);
  return ParsedCommandLine{request, {}};
}

ParsedCommandLine parseAssign(const std::vector<std::string>& arguments) {
  OptionReader options;
  // Every option is declared even when a mode will refuse it, so the refusal can name it instead
  // of calling it unknown.
  for (const char* name : {"--model", "--mac", "--ip", "--mask", "--gateway", "--adapter", "--verify"}) {
    options.takesValue(name);
  }
  for (const char* name : {"--yes", "--advanced", "--verbose"}) options.isFlag(name);
  std::string error = options.read(arguments);
  if (!error.empty()) return failed(HelpRequest{"assign"}, error);

  AssignRequest request;
  request.yes = options.has("--yes");
  request.advanced = options.has("--advanced");
  request.verbose = options.has("--verbose");
  // Checks run in a fixed order, model, MAC-ID, the three addresses, adapter, verify, and the
  // first failure is the one reported.
  error = parseModelOption(options, request.model);
  if (!error.empty()) return failed(HelpRequest{"assign"}, error);
  // Advanced Mode reaches every device on the segment and does not use the MAC-ID.
  if (options.has("--mac")) {
    const std::string mac = options.value("--mac");
    const auto octets = parseMacId(mac);
    if (!octets) {
      return failed(HelpRequest{"assign"}, notAMacIdText("--mac", mac));
    }
    request.macOctets = *octets;
  } else if (!request.advanced) {
    return failed(HelpRequest{"assign"}, "option --mac is required");
  }
  // --ip, --mask and --gateway are each required, parsed in this order into the request's fields
  // through pointers.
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
  if (options.has("--verify")) {
    // Refused in Advanced Mode even when its value is 0.
    if (request.advanced) {
      return failed(HelpRequest{"assign"},
                    "option --verify needs a device's MAC-ID; Advanced Mode has none");
    }
    // Stays 0 only if parseNumberOption succeeds without a value, which cannot happen here because
    // --verify is present.
    int seconds = 0;
    error = parseNumberOption(options, "--verify", "seconds", kLongestVerifySeconds, seconds);
    if (!error.empty()) return failed(HelpRequest{"assign"}, error);
    if (seconds > 0) request.verifySeconds = seconds;  // 0: not verified, as for plan run
  }
  return ParsedCommandLine{request, {}};
}

ParsedCommandLine parsePlanMake(const std::vector<std::string>& arguments) {
  OptionReader options;
  for (const char* name : {"--adapter", "--model", "--first-ip", "--mask", "--gateway", "--wait"}) {
    options.takesValue(name);
  }
  // A read error is kept and skips each later step through the chain of error.empty() tests, so
  // the first error wins.
  std::string error = options.read(arguments);
  PlanMakeRequest request;
  if (error.empty()) error = parseAdapterOption(options, request.adapter);
  if (error.empty()) error = parseModelOption(options, request.model);
  if (error.empty()) error = parseAddressOption(options, "--first-ip", request.firstIp);
  if (error.empty()) error = parseAddressOption(options, "--mask", request.mask);
  if (error.empty()) error = parseAddressOption(options, "--gateway", request.gateway);
  if (error.empty()) error = parseNumberOption(options, "--wait", "milliseconds", kLongestWaitMs, request.waitMs);
  if (!error.empty()) return failed(HelpRequest{"plan"}, error);
  return ParsedCommandLine{request, {}};
}

// The plan file of `plan check` and `plan run`.
std::string parsePlanFile(const OptionReader& options, std::string& file) {
  file = options.file();
  return file.empty() ? "no plan file given" : "";
}

ParsedCommandLine parsePlanCheck(const std::vector<std::string>& arguments) {
  OptionReader options;
  options.takesFile();
  options.takesValue("--adapter");
  options.takesValue("--wait");
  options.isFlag("--json");
  std::string error = options.read(arguments);
  PlanCheckRequest request;
  if (error.empty()) error = parsePlanFile(options, request.file);
  if (error.empty()) error = parseAdapterOption(options, request.adapter);
  // --wait is optional for plan check, unlike the plan file and the adapter.
  if (error.empty()) error = parseNumberOption(options, "--wait", "milliseconds", kLongestWaitMs, request.waitMs);
  if (!error.empty()) return failed(HelpRequest{"plan"}, error);
  request.json = options.has("--json");
  return ParsedCommandLine{request, {}};
}

ParsedCommandLine parsePlanRun(const std::vector<std::string>& arguments) {
  OptionReader options;
  options.takesFile();
  options.takesValue("--adapter");
  options.takesValue("--wait");
  options.takesValue("--verify");
  options.isFlag("--json");
  options.isFlag("--yes");
  options.isFlag("--rewrite");
  std::string error = options.read(arguments);
  PlanRunRequest request;
  if (error.empty()) error = parsePlanFile(options, request.file);
  if (error.empty()) error = parseAdapterOption(options, request.adapter);
  if (error.empty()) error = parseNumberOption(options, "--wait", "milliseconds", kLongestWaitMs, request.waitMs);
  if (error.empty()) {
    // plan run takes --verify from 0 upward; unlike assign, 0 is stored as given.
    error = parseNumberOption(options, "--verify", "seconds", kLongestVerifySeconds, request.verifySeconds);
  }
  if (!error.empty()) return failed(HelpRequest{"plan"}, error);
  request.json = options.has("--json");
  request.yes = options.has("--yes");
  request.rewrite = options.has("--rewrite");
  return ParsedCommandLine{request, {}};
}

ParsedCommandLine parsePlanFromReport(const std::vector<std::string>& arguments) {
  OptionReader options;
  options.takesFile();
  options.isFlag("--unconfirmed");
  std::string error = options.read(arguments);
  PlanFromReportRequest request;
  if (error.empty()) error = parsePlanFile(options, request.file);
  if (!error.empty()) return failed(HelpRequest{"plan"}, error);
  // Flags are read only after every value passed, as in the other plan actions.
  request.unconfirmed = options.has("--unconfirmed");
  return ParsedCommandLine{request, {}};
}

ParsedCommandLine parsePlan(const std::vector<std::string>& arguments) {
  // For plain "plan", rest is ["plan"] and the action is empty, which ends in the error at the
  // bottom.
  const std::string action = arguments.size() > 1 ? arguments[1] : "";
  // The action's own words, with the action in the place of the command.
  const std::vector<std::string> rest(arguments.begin() + (arguments.size() > 1 ? 1 : 0), arguments.end());
  if (action == "make") return parsePlanMake(rest);
  if (action == "check") return parsePlanCheck(rest);
  if (action == "run") return parsePlanRun(rest);
  if (action == "from-report") return parsePlanFromReport(rest);
  // "plan" alone asks for an action; any other word is named as an unknown plan command.
  return failed(HelpRequest{"plan"}, action.empty() ? "plan needs one of make, check, run, from-report"
                                                    : "unknown plan command '" + action + "'");
}

ParsedCommandLine parseHistory(const std::vector<std::string>& arguments) {
  OptionReader options;
  options.takesValue("--mac");
  options.isFlag("--json");
  const std::string error = options.read(arguments);
  if (!error.empty()) return failed(HelpRequest{"history"}, error);
  HistoryRequest request;
  request.json = options.has("--json");
  if (options.has("--mac")) {
    const std::string mac = options.value("--mac");
    // When the text is no MAC-ID the optional stays empty and the error below is returned.
    request.mac = parseMacIdValue(mac);
    if (!request.mac) {
      return failed(HelpRequest{"history"}, notAMacIdText("--mac", mac));
    }
  }
  return ParsedCommandLine{request, {}};
}

ParsedCommandLine parseDoctor(const std::vector<std::string>& arguments) {
  OptionReader options;
  options.takesValue("--adapter");
  options.isFlag("--json");
  options.isFlag("--probe");
  const std::string error = options.read(arguments);
  if (!error.empty()) return failed(HelpRequest{"doctor"}, error);
  DoctorRequest request;
  request.json = options.has("--json");
  request.probe = options.has("--probe");
  if (options.has("--adapter")) {
    request.adapter = options.value("--adapter");
    // Here the adapter is an optional, so it is set before its emptiness is tested.
    if (request.adapter->empty()) return failed(HelpRequest{"doctor"}, "option --adapter is empty");
  } else if (request.probe) {
    // --probe without --adapter is refused, since the query has to go out on one named adapter.
    return failed(HelpRequest{"doctor"}, "option --probe needs --adapter: the query goes out on one adapter");
  }
  return ParsedCommandLine{request, {}};
}

// The six commands parseCommandLine dispatches; help and the options --help, -h and --version are
// handled before it.
bool isCommand(const std::string& name) {
  return name == "adapters" || name == "discover" || name == "assign" || name == "plan" ||
         name == "history" || name == "doctor";
}

}  // namespace

std::optional<Address> parseAddress(const std::string& text) {
  Address address{0, text};
  std::size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    // The first three parts end at a dot and the last runs to the end, so "1.2.3.4.5" leaves "4.5"
    // as the last part, which fails the digit test.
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
    // Moves past the dot; after the fourth part start is never read again.
    start = end + 1;
  }
  return address;
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  // Every failure below points to the general help, because no command is known yet.
  if (arguments.empty()) return failed(HelpRequest{}, "no command given");
  const std::string& command = arguments[0];
  // --help, -h and --version count only as the first word; later in the line they belong to the
  // command.
  if (command == "--help" || command == "-h") return ParsedCommandLine{HelpRequest{}, {}};
  if (command == "--version") return ParsedCommandLine{VersionRequest{}, {}};
  if (command == "help") {
    if (arguments.size() == 1) return ParsedCommandLine{HelpRequest{}, {}};
    if (arguments.size() == 2 && isCommand(arguments[1])) {
      return ParsedCommandLine{HelpRequest{arguments[1]}, {}};
    }
    // "help" with an unknown word or more than one word names the last word.
    return failed(HelpRequest{}, "no help for '" + arguments.back() + "'");
  }
  if (!isCommand(command)) {
    // An unknown first word beginning with '-' is named as an option, any other as a command.
    return failed(HelpRequest{}, command.rfind('-', 0) == 0 ? "unknown option '" + command + "'"
                                                            : "unknown command '" + command + "'");
  }
  // --help or -h anywhere after the command wins over all other errors: "assign --bogus --help"
  // gives assign's help.
  if (std::find_if(arguments.begin() + 1, arguments.end(), [](const std::string& argument) {
        return argument == "--help" || argument == "-h";
      }) != arguments.end()) {
    return ParsedCommandLine{HelpRequest{command}, {}};
  }
  if (command == "adapters") return parseAdapters(arguments);
  if (command == "discover") return parseDiscover(arguments);
  if (command == "plan") return parsePlan(arguments);
  if (command == "history") return parseHistory(arguments);
  if (command == "doctor") return parseDoctor(arguments);
  // After isCommand, assign is the only command left.
  return parseAssign(arguments);
}

}  // namespace netvell::cli
