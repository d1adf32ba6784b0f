#include "tools/cli/cli_output.h"

#include <algorithm>
#include <cstdio>

namespace netvell::cli {

namespace {

std::string hexByte(unsigned value, const char* format) {
  char text[8];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string jsonField(const char* name, const std::string& value) {
  return jsonString(name) + ": " + jsonString(value);
}

}  // namespace

std::string macText(const MacId& mac) {
  std::string text;
  for (std::size_t i = 0; i < mac.size(); ++i) {
    if (i > 0) text += '-';
    text += hexByte(mac[i], "%02X");
  }
  return text;
}

std::string jsonString(const std::string& text) {
  std::string literal = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': literal += "\\\""; break;
      case '\\': literal += "\\\\"; break;
      case '\n': literal += "\\n"; break;
      case '\t': literal += "\\t"; break;
      case '\r': literal += "\\r"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          literal += hexByte(static_cast<unsigned char>(c), "\\u%04x");
        } else {
          literal += c;
        }
    }
  }
  return literal + "\"";
}

std::vector<DeviceEntry> answeredDevices(const std::vector<DeviceEntry>& table) {
  std::vector<DeviceEntry> devices;
  for (const DeviceEntry& entry : table) {
    const bool known = std::any_of(devices.begin(), devices.end(), [&](const DeviceEntry& seen) {
      return seen.mac == entry.mac && seen.ipText == entry.ipText;
    });
    if (!known) devices.push_back(entry);
  }
  return devices;
}

std::string devicesText(const std::vector<DeviceEntry>& devices) {
  std::string text;
  for (const DeviceEntry& device : devices) text += macText(device.mac) + "  " + device.ipText + "\n";
  return text;
}

std::string devicesJson(const std::string& adapter, const std::vector<DeviceEntry>& devices) {
  std::string json = "{" + jsonField("adapter", adapter) + ", \"devices\": [";
  for (std::size_t i = 0; i < devices.size(); ++i) {
    json += (i > 0 ? ", {" : "{") + jsonField("mac", macText(devices[i].mac)) + ", " +
            jsonField("address", devices[i].ipText) + "}";
  }
  return json + "]}\n";
}

std::vector<AdapterRow> adapterRows(const std::vector<AdapterAddresses>& addresses,
                                    const std::vector<AdapterInfo>& info) {
  std::vector<AdapterRow> rows;
  for (const AdapterInfo& adapter : info) {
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
    text += (row.friendlyName.empty() ? "(no IPv4 address listing: cannot be chosen)"
                                      : row.friendlyName) + "\n";
    text += "  System name:  " + row.systemName + "\n";
    text += "  Description:  " + row.description + "\n";
    text += "  IP Address:   " + row.ipAddress + "\n";
    text += "  IP Mask:      " + row.ipMask + "\n";
    text += "  Gateway:      " + row.gateway + "\n";
  }
  return text;
}

std::string adaptersJson(const std::vector<AdapterRow>& rows) {
  std::string json = "{\"adapters\": [";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const AdapterRow& row = rows[i];
    json += (i > 0 ? ", {" : "{") + jsonField("name", row.friendlyName) + ", " +
            jsonField("systemName", row.systemName) + ", " +
            jsonField("description", row.description) + ", " +
            jsonField("ipAddress", row.ipAddress) + ", " + jsonField("ipMask", row.ipMask) +
            ", " + jsonField("gateway", row.gateway) + "}";
  }
  return json + "]}\n";
}

}  // namespace netvell::cli
