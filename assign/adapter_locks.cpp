#include "assign/adapter_locks.h"

namespace netvell {

namespace {

std::string adapterName(const std::string& friendlyName, const std::string& adapterId) {
  if (friendlyName.empty() || friendlyName == adapterId) return adapterId;
  return friendlyName + " (" + adapterId + ")";
}

}  // namespace

std::string AdapterBusyText(const std::string& friendlyName, const std::string& adapterId) {
  return "The network adapter " + adapterName(friendlyName, adapterId) +
         " is in use by another program. Please try again when it has finished.";
}

std::string AdapterLockFailedText(const std::string& friendlyName, const std::string& adapterId,
                                  const std::string& detail) {
  return "The network adapter " + adapterName(friendlyName, adapterId) +
         " cannot be reserved: " + detail;
}

}  // namespace netvell
