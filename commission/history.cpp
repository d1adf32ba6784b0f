/*
 * Turns history entries and verifications into single JSON lines and back. It also merges a
 * history, read in byte pieces, into one entry per device of a run. Writing and parsing share the
 * key tables entryKeys and verificationKeys, so the keys are named in one place.
 * HistoryMerger::add cuts bytes into lines while holding at most one partial line. takeLine parses
 * each whole line, replaces an earlier entry of the same run and MAC-ID in place, and applies each
 * verification to the entry it matches.
 */
#include "commission/history.h"

#include <array>
#include <map>

#include "commission/history_json.h"
#include "link/mac_text.h"

namespace netvell::commission {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kEventKey = "event";
constexpr const char* kVerificationEvent = "verification";

// The keys of an entry's line beside the fields they hold, foundAt apart (it may be null).
std::array<std::pair<const char*, std::string HistoryEntry::*>, 14> entryKeys() {
  return {{{"time", &HistoryEntry::time},
           {"run", &HistoryEntry::run},
           {"user", &HistoryEntry::user},
           {"host", &HistoryEntry::host},
           {"program", &HistoryEntry::program},
           {"adapter", &HistoryEntry::adapterName},
           {"adapterAddress", &HistoryEntry::adapterAddress},
           {"model", &HistoryEntry::model},
           {"mac", &HistoryEntry::mac},
           {"ip", &HistoryEntry::ip},
           {"mask", &HistoryEntry::mask},
           {"gateway", &HistoryEntry::gateway},
           {"outcome", &HistoryEntry::outcome},
           {"verification", &HistoryEntry::verification}}};
}

std::array<std::pair<const char*, std::string HistoryVerification::*>, 4> verificationKeys() {
  return {{{"time", &HistoryVerification::time},
           {"run", &HistoryVerification::run},
           {"mac", &HistoryVerification::mac},
           {"verification", &HistoryVerification::verification}}};
}

// No indentation, no ASCII escaping, and invalid UTF-8 is replaced rather than thrown on.
std::string dumped(const Json& object) { return object.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Reads the keys into `into`; false when one is missing (but `optional`) or not a text.
template <typename Line, std::size_t N>
bool readTexts(const Json& object, const std::array<std::pair<const char*, std::string Line::*>, N>& keys,
               Line& into, const char* optional = nullptr) {
  for (const auto& [key, field] : keys) {
    const auto value = object.find(key);
    // Only the one key named by optional may be absent, and its field then stays empty.
    if (value == object.end() && optional != nullptr && std::string_view(key) == optional) continue;
    if (value == object.end() || !value->is_string()) return false;
    into.*field = value->template get<std::string>();
  }
  return true;
}

std::optional<HistoryLine> parseVerification(const Json& object) {
  HistoryVerification verification;
  if (!readTexts(object, verificationKeys(), verification)) return std::nullopt;
  return verification;
}

std::optional<HistoryLine> parseEntry(const Json& object) {
  HistoryEntry entry;
  // "run" may be missing, so lines older than run ids parse with an empty run.
  if (!readTexts(object, entryKeys(), entry, "run")) return std::nullopt;
  const auto foundAt = object.find("foundAt");
  // foundAt must be present, as a text or null; a missing key rejects the line.
  if (foundAt == object.end() || !(foundAt->is_string() || foundAt->is_null())) return std::nullopt;
  if (foundAt->is_string()) entry.foundAt = foundAt->get<std::string>();
  return entry;
}

// A device of a run, whatever spelling of its MAC-ID a line holds.
std::string deviceKey(const std::string& run, const std::string& mac) {
  const std::optional<MacId> value = parseMacIdValue(mac);
  // The MAC is normalised through parse and format, so two spellings of one ID give the same key.
  // A MAC that cannot be parsed is used as it stands.
  return run + '\n' + (value ? macIdText(*value) : mac);
}

}  // namespace

Json historyObject(const HistoryEntry& entry) {
  Json object = Json::object();
  for (const auto& [key, field] : entryKeys()) {
    object[key] = entry.*field;
    // ordered_json keeps insertion order, so foundAt lands right after mac, as null when absent.
    if (field == &HistoryEntry::mac) object["foundAt"] = entry.foundAt ? Json(*entry.foundAt) : Json(nullptr);
  }
  return object;
}

std::string historyLine(const HistoryEntry& entry) { return dumped(historyObject(entry)); }

std::string historyLine(const HistoryVerification& verification) {
  Json object = Json::object();
  object[kEventKey] = kVerificationEvent;
  for (const auto& [key, field] : verificationKeys()) object[key] = verification.*field;
  return dumped(object);
}

std::optional<HistoryLine> parseHistoryLine(std::string_view line) {
  // With exceptions off, a failed parse yields a discarded value, which the object check below
  // rejects.
  const Json object = Json::parse(line.begin(), line.end(), nullptr, false);
  if (!object.is_object()) return std::nullopt;  // a discarded parse included
  const auto event = object.find(kEventKey);
  if (event == object.end()) return parseEntry(object);
  // A non-text event, or any other event, rejects the line.
  if (event->is_string() && event->get<std::string>() == kVerificationEvent) return parseVerification(object);
  return std::nullopt;
}

void HistoryLineNumbers::add(std::size_t line) {
  if (first.size() < kNamed) first.push_back(line);
  ++count;
}

void HistoryMerger::add(std::string_view bytes) {
  while (!bytes.empty()) {
    // With no line feed, npos makes substr take the rest of the piece.
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    // Past the longest line it takes, a line is dropped as it comes: it is bad whatever follows.
    if (!overlong_ && partial_.size() + piece.size() > kLongestHistoryLine) {
      overlong_ = true;
      partial_ = std::string();
    }
    if (end == std::string_view::npos) {
      if (!overlong_) partial_.append(piece);
      return;
    }
    // Every ended line is counted, empty and bad ones too, so numbers match the file's lines from
    // 1.
    ++number_;
    if (overlong_) {
      history_.badLines.add(number_);
    } else if (partial_.empty()) {
      takeLine(piece);
    } else {
      partial_.append(piece);
      takeLine(partial_);
      partial_.clear();
    }
    overlong_ = false;
    bytes.remove_prefix(end + 1);
  }
}

void HistoryMerger::takeLine(std::string_view text) {
  std::optional<HistoryLine> line = parseHistoryLine(text);
  if (!line) {
    history_.badLines.add(number_);
  } else if (auto* entry = std::get_if<HistoryEntry>(&*line)) {
    // Run-less entries are never merged; each stands alone.
    if (entry->run.empty()) {
      history_.entries.push_back(std::move(*entry));
      return;
    }
    // A device's line written again in its run is the newer word on it.
    const auto [at, added] = devices_.try_emplace(deviceKey(entry->run, entry->mac), history_.entries.size());
    if (added) {
      history_.entries.push_back(std::move(*entry));
    } else {
      history_.entries[at->second] = std::move(*entry);
    }
  } else {
    const auto& verification = std::get<HistoryVerification>(*line);
    // A verification without a run can match nothing.
    const auto at =
        verification.run.empty() ? devices_.end() : devices_.find(deviceKey(verification.run, verification.mac));
    if (at == devices_.end()) {
      history_.unmatchedLines.add(number_);
    } else {
      // Only the verification field changes, and a later verification of the same device
      // overwrites it.
      history_.entries[at->second].verification = verification.verification;
    }
  }
}

HistoryFile HistoryMerger::finish() && {
  // An unfinished last line is bad, under the number it would have had.
  if (overlong_ || !partial_.empty()) history_.badLines.add(number_ + 1);  // cut short
  return std::move(history_);
}

HistoryFile historyFromText(std::string_view text) {
  HistoryMerger merger;
  merger.add(text);
  return std::move(merger).finish();
}

}  // namespace netvell::commission
