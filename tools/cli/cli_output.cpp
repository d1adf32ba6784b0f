/*
 * Renders device and adapter listings for the command line, as text for people or as one-line JSON
 * for scripts. The JSON forms build an ordered_json value, so keys come out in the order written
 * here, and pass it through oneLine, which also gives jsonString its escaping. adapterRows joins
 * the two adapter listings into the rows that both adapter forms print.
 */
#include "tools/cli/cli_output.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "link/terminal_text.h"

namespace netvell::cli {

namespace {

using Json = nlohmann::ordered_json;

// One line with ", " and ": " between items, the spacing scripts and people have read since
// the first release; the library writes every string and number.
std::string oneLine(const Json& value) {
  // Objects and arrays are walked here rather than dumped, so the separators stay fixed. The first
  // item opens the bracket, so an empty container needs its own literal. Example:
  // {"a":1,"b":[2,3]} gives {"a": 1, "b": [2, 3]}.
  std::string text;
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      text += (text.empty() ? "{" : ", ") + jsonString(key) + ": " + oneLine(item);
    }
    return text.empty() ? "{}" : text + "}";
  }
  if (value.is_array()) {
    for (const Json& item : value) text += (text.empty() ? "[" : ", ") + oneLine(item);
    return text.empty() ? "[]" : text + "]";
  }
  // For scalars, the replace handler writes bytes that are not UTF-8 as U+FFFD instead of
  // throwing.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string jsonString(const std::string& text) { return oneLine(Json(text)); }

std::string devicesText(const std::vector<DeviceEntry>& devices) {
  std::string text;
  for (const DeviceEntry& device : devices) text += macIdText(device.mac) + "  " + device.ipText + "\n";
  return text;
}

std::string devicesJson(const std::string& adapter, const std::vector<DeviceEntry>& devices) {
  Json listed = Json::array();
  for (const DeviceEntry& device : devices) {
    listed.push_back({{"mac", macIdText(device.mac)}, {"address", device.ipText}});
  }
  return oneLine({{"adapter", adapter}, {"devices", listed}}) + "\n";
}

std::vector<AdapterRow> adapterRows(const std::vector<AdapterAddresses>& addresses,
                                    const std::vector<AdapterInfo>& info) {
  std::vector<AdapterRow> rows;
  for (const AdapterInfo& adapter : info) {
    // The first address entry with the same system name wins. Rows follow the information
    // listing's order, so an adapter found only in the address listing gets no row.
    const auto listed = std::find_if(addresses.begin(), addresses.end(), [&](const auto& entry) {
      return entry.adapterName == adapter.adapterName;
    });
    rows.push_back(AdapterRow{listed == addresses.end() ? std::string() : listed->friendlyName,
                              adapter.adapterName, adapter.description, adapter.ipAddress,
                              adapter.ipMask, adapter.gateway});
  }
  return rows;
}

std::string adaptersText(const std::vector<AdapterRow>& rows) {
  std::string text;
  for (const AdapterRow& row : rows) {
    // An empty friendly name marks an adapter without an address-listing entry. Names and
    // description go through terminalText; the address fields are written as they are.
    text += (row.friendlyName.empty() ? "(no IPv4 address listing: cannot be chosen)"
                                      : terminalText(row.friendlyName)) + "\n";
    text += "  System name:  " + terminalText(row.systemName) + "\n";
    text += "  Description:  " + terminalText(row.description) + "\n";
    text += "  IP Address:   " + row.ipAddress + "\n";
    text += "  IP Mask:      " + row.ipMask + "\n";
    text += "  Gateway:      " + row.gateway + "\n";
  }
  return text;
}

std::string adaptersJson(const std::vector<AdapterRow>& rows) {
  Json listed = Json::array();
  for (const AdapterRow& row : rows) {
    listed.push_back({{"name", row.friendlyName},
                      {"systemName", row.systemName},
                      {"description", row.description},
                      {"ipAddress", row.ipAddress},
                      {"ipMask", row.ipMask},
                      {"gateway", row.gateway}});
  }
  return oneLine({{"adapters", listed}}) + "\n";
}

}  // namespace netvell::cli
