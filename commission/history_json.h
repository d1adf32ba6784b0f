#pragma once

#include <nlohmann/json.hpp>

#include "commission/history.h"

namespace netvell::commission {

// An entry as the JSON object of its history line; for this library's own files.
nlohmann::ordered_json historyObject(const HistoryEntry& entry);

}  // namespace netvell::commission
