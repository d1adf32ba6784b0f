/*
 * Checks the CLI's output helpers: JSON string escaping, dropping repeated device answers, and
 * printing devices and adapters as text or JSON. Device answers pass through eachAnswerOnce into
 * devicesText or devicesJson. Adapter address lists and offered adapters are joined by
 * adapterRows, whose rows feed adaptersText and adaptersJson. Text output escapes control
 * characters; JSON output relies on its own escaping and replaces bytes that are not UTF-8.
 */
#include "tools/cli/cli_output.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace netvell::cli {
namespace {

TEST(CliOutputTest, JsonStringsAreEscaped) {
  EXPECT_EQ(jsonString("LAN \"2\"\\x"), R"("LAN \"2\"\\x")");
  EXPECT_EQ(jsonString(std::string("a\nb\tc\x01\x1f") + "\xc3\xa4"), "\"a\\nb\\tc\\u0001\\u001f\xc3\xa4\"");
}

TEST(CliOutputTest, DevicesAreListedOncePerAddressInArrivalOrder) {
  const MacId first{0x00, 0x20, 0x4A, 0x00, 0x00, 0x01};
  const MacId second{0x00, 0x20, 0x4A, 0x00, 0x00, 0x02};
  const std::vector<DeviceEntry> devices = eachAnswerOnce(
      {{second, "10.0.0.7"}, {first, "10.0.0.5"}, {second, "10.0.0.7"}, {second, "10.0.0.8"}});
  EXPECT_EQ(devicesText(devices),
            "00-20-4A-00-00-02  10.0.0.7\n00-20-4A-00-00-01  10.0.0.5\n00-20-4A-00-00-02  10.0.0.8\n");
  EXPECT_EQ(devicesJson("veth-a", {devices[0], devices[1]}),
            R"({"adapter": "veth-a", "devices": [{"mac": "00-20-4A-00-00-02", "address": "10.0.0.7"}, )"
            R"({"mac": "00-20-4A-00-00-01", "address": "10.0.0.5"}]})"
            "\n");
  // An empty device list still yields the full object with an empty array and the trailing
  // newline.
  EXPECT_EQ(devicesJson("veth-a", {}), "{\"adapter\": \"veth-a\", \"devices\": []}\n");
}

TEST(CliOutputTest, AdaptersAreTheOfferedOnesWithTheirFriendlyNames) {
  AdapterAddresses listed;
  listed.adapterName = "eth1";
  listed.friendlyName = "LAN 1";
  // eth9 has no matching address entry, yet it still gets a row, in offered order, with an empty
  // friendly name.
  const std::vector<AdapterRow> rows =
      adapterRows({listed}, {{"eth1", "Adapter one", "10.0.1.1", "255.255.0.0", "10.0.0.254"},
                             {"eth9", "Adapter nine", "0.0.0.0", "0.0.0.0", "0.0.0.0"}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].friendlyName, "LAN 1");
  EXPECT_EQ(rows[1].friendlyName, "");
  EXPECT_EQ(adaptersText({rows[0]}),
            "LAN 1\n  System name:  eth1\n  Description:  Adapter one\n  IP Address:   10.0.1.1\n"
            "  IP Mask:      255.255.0.0\n  Gateway:      10.0.0.254\n");
  EXPECT_EQ(adaptersJson(rows),
            R"({"adapters": [{"name": "LAN 1", "systemName": "eth1", "description": "Adapter one", )"
            R"("ipAddress": "10.0.1.1", "ipMask": "255.255.0.0", "gateway": "10.0.0.254"}, )"
            R"({"name": "", "systemName": "eth9", "description": "Adapter nine", )"
            R"("ipAddress": "0.0.0.0", "ipMask": "0.0.0.0", "gateway": "0.0.0.0"}]})"
            "\n");
}

// An alias is set by whoever administers the machine; on a terminal it is shown, not obeyed.
TEST(CliOutputTest, TextShowsTheAdaptersNamesWithControlsEscaped) {
  AdapterRow row;
  row.friendlyName = "LAN\x1b[2J 2";
  row.systemName = "eth1";
  row.description = "line\nbreak";
  const std::string printed = adaptersText({row});
  // Only the part before the addresses is compared, since this row leaves them at their defaults.
  EXPECT_EQ(printed.substr(0, printed.find("  IP Address")),
            "LAN\\x1b[2J 2\n  System name:  eth1\n  Description:  line\\nbreak\n");
  EXPECT_EQ(nlohmann::json::parse(adaptersJson({row})).at("adapters").at(0).at("name"), "LAN\x1b[2J 2")
      << "JSON keeps the name; its own escaping covers it";
}

// An interface alias may hold any bytes; what --json prints must still parse, with each
// broken sequence shown as U+FFFD and the valid text around it kept.
TEST(CliOutputTest, JsonReplacesBytesThatAreNotUtf8) {
  AdapterRow row;
  row.friendlyName = "LAN \xff\xfe 2";
  row.systemName = "eth1";
  row.description = "caf\xc3\xa9 \xc3";  // a valid two-byte letter, then a cut-off one
  const std::string printed = adaptersJson({row});
  const nlohmann::json parsed = nlohmann::json::parse(printed);  // throws on invalid UTF-8
  const auto& adapter = parsed.at("adapters").at(0);
  // Each invalid byte gets its own replacement, so two bytes yield two U+FFFD.
  EXPECT_EQ(adapter.at("name"), "LAN \xef\xbf\xbd\xef\xbf\xbd 2");
  EXPECT_EQ(adapter.at("description"), "caf\xc3\xa9 \xef\xbf\xbd");
  EXPECT_EQ(adapter.at("systemName"), "eth1");
  // The adapter name in devicesJson is cleaned the same way; a lone continuation byte becomes one
  // replacement.
  EXPECT_EQ(nlohmann::json::parse(devicesJson("\x80", {})).at("adapter"), "\xef\xbf\xbd");
}

}  // namespace
}  // namespace netvell::cli
