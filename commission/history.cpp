#include "commission/history.h"

#include <array>

#include "commission/history_json.h"

namespace netvell::commission {

namespace {

using Json = nlohmann::ordered_json;

// The keys of a line beside the fields they hold, foundAt apart (it may be null).
std::array<std::pair<const char*, std::string HistoryEntry::*>, 13> textKeys() {
  return {{{"time", &HistoryEntry::time},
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

}  // namespace

Json historyObject(const HistoryEntry& entry) {
  Json object = Json::object();
  for (const auto& [key, field] : textKeys()) {
    object[key] = entry.*field;
    if (field == &HistoryEntry::mac) object["foundAt"] = entry.foundAt ? Json(*entry.foundAt) : Json(nullptr);
  }
  return object;
}

std::string historyLine(const HistoryEntry& entry) {
  return historyObject(entry).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<HistoryEntry> parseHistoryLine(std::string_view line) {
  const Json object = Json::parse(line.begin(), line.end(), nullptr, false);
  if (!object.is_object()) return std::nullopt;  // a discarded parse included
  HistoryEntry entry;
  for (const auto& [key, field] : textKeys()) {
    const auto value = object.find(key);
    if (value == object.end() || !value->is_string()) return std::nullopt;
    entry.*field = value->get<std::string>();
  }
  const auto foundAt = object.find("foundAt");
  if (foundAt == object.end() || !(foundAt->is_string() || foundAt->is_null())) return std::nullopt;
  if (foundAt->is_string()) entry.foundAt = foundAt->get<std::string>();
  return entry;
}

}  // namespace netvell::commission
