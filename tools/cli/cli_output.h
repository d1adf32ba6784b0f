#pragma once

#include <string>
#include <vector>

#include "link/datagrams.h"
#include "link/device_entry.h"
#include "link/mac_text.h"
#include "link/net/interface_tables.h"

namespace netvell::cli {

// A JSON string literal of `text`: UTF-8 kept, control characters escaped, and bytes that are
// not UTF-8 replaced by U+FFFD, so that what is written always reads back.
std::string jsonString(const std::string& text);


// One line "MAC-ID  address" per device.
std::string devicesText(const std::vector<DeviceEntry>& devices);
// {"adapter": "...", "devices": [{"mac": "...", "address": "..."}, ...]}
std::string devicesJson(const std::string& adapter, const std::vector<DeviceEntry>& devices);

// One adapter as the adapter choice offers it: the information listing's values, with the
// friendly name of the address listing's entry of the same system name (empty when none).
struct AdapterRow {
  std::string friendlyName;
  std::string systemName;
  std::string description;
  std::string ipAddress;
  std::string ipMask;
  std::string gateway;
};
std::vector<AdapterRow> adapterRows(const std::vector<AdapterAddresses>& addresses,
                                    const std::vector<AdapterInfo>& info);

std::string adaptersText(const std::vector<AdapterRow>& rows);
// {"adapters": [{"name": ..., "systemName": ..., "description": ..., "ipAddress": ...,
//   "ipMask": ..., "gateway": ...}, ...]}
std::string adaptersJson(const std::vector<AdapterRow>& rows);

}  // namespace netvell::cli
