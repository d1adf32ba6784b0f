#pragma once

#include <string>
#include <string_view>

#include "link/net/netlink_records.h"

namespace netvell {

// What the system knows of the hardware behind an interface; empty where it knows nothing.
struct DeviceFacts {
  std::string vendor;  // udev's ID_VENDOR_FROM_DATABASE
  std::string model;   // udev's ID_MODEL_FROM_DATABASE
  std::string driver;  // name of the sysfs device/driver link
  bool wireless = false;
};

// Takes vendor and model from the text of a udev database file (/run/udev/data/n<index>,
// one "E:KEY=VALUE" line per property), but only when that file describes the device that
// sysfs shows for the link `linkName`: `facts.driver` (from sysfs, so there is a device) equals
// udev's driver, and udev's name for the link, when it gives one, is `linkName`. The udev
// database is the host's whatever the caller's namespace, and indices repeat across namespaces.
void takeUdevProperties(std::string_view text, std::string_view linkName, DeviceFacts& facts);

// Whether the sysfs folder of the link's name, with these ifindex and address file texts,
// belongs to this very link. Sysfs shows the network namespace it was mounted in, which need
// not be the caller's; udev numbers its files after that namespace too.
bool sysfsShowsLink(std::string_view ifindexText, std::string_view addressText, const LinkRecord& link);

// The most useful human text for the adapter, never empty: vendor and model, else Wi-Fi,
// the driver, the kind of virtual link, loopback, or the link type.
std::string deviceDescription(const LinkRecord& link, const DeviceFacts& facts);

}  // namespace netvell
