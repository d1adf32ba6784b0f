#include "commission/history_view.h"

#include <algorithm>
#include <array>

#include "commission/history_json.h"
#include "link/mac_text.h"

namespace netvell::commission {

namespace {

constexpr std::size_t kColumns = 14;

std::array<std::string, kColumns> heading() {
  return {"TIME", "RUN", "USER", "HOST", "PROGRAM", "ADAPTER", "MODEL", "MAC-ID", "FOUND AT", "IP", "MASK", "GATEWAY",
          "OUTCOME", "VERIFICATION"};
}

// A cell as a terminal may safely show it: control characters (which could move the cursor or
// start an escape sequence) become '?'; an empty cell is "-".
std::string shown(const std::string& text) {
  if (text.empty()) return "-";
  std::string safe = text;
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return safe;
}

std::array<std::string, kColumns> cells(const HistoryEntry& entry) {
  return {shown(entry.time),    shown(entry.run),         shown(entry.user),    shown(entry.host),
          shown(entry.program), shown(entry.adapterName), shown(entry.model),   shown(entry.mac),
          shown(entry.foundAt.value_or("")), shown(entry.ip), shown(entry.mask), shown(entry.gateway),
          shown(entry.outcome), shown(entry.verification)};
}

// Characters as a terminal counts them: UTF-8 continuation bytes take no room of their own.
std::size_t width(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::vector<HistoryEntry> historyOfDevice(const std::vector<HistoryEntry>& entries, const MacId& mac) {
  std::vector<HistoryEntry> device;
  std::copy_if(entries.begin(), entries.end(), std::back_inserter(device),
               [&mac](const HistoryEntry& entry) { return parseMacIdValue(entry.mac) == mac; });
  return device;
}

std::string historyText(const std::vector<HistoryEntry>& entries) {
  std::vector<std::array<std::string, kColumns>> table = {heading()};
  for (const HistoryEntry& entry : entries) table.push_back(cells(entry));
  std::array<std::size_t, kColumns> widths{};
  for (const auto& row : table) {
    for (std::size_t column = 0; column < kColumns; ++column) widths[column] = std::max(widths[column], width(row[column]));
  }
  std::string text;
  for (const auto& row : table) {
    for (std::size_t column = 0; column < kColumns; ++column) {
      text += row[column];
      if (column + 1 < kColumns) text += std::string(widths[column] - width(row[column]) + 2, ' ');
    }
    text += '\n';
  }
  return text;
}

std::string historyJson(const std::vector<HistoryEntry>& entries) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const HistoryEntry& entry : entries) list.push_back(historyObject(entry));
  return list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string badHistoryLineText(const std::filesystem::path& file, int line) {
  return file.string() + ":" + std::to_string(line) + ": not a history entry";
}

std::string unmatchedVerificationText(const std::filesystem::path& file, int line) {
  return file.string() + ":" + std::to_string(line) + ": a verification with no entry of its device and run before it";
}

}  // namespace netvell::commission
