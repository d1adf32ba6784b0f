/*
 * Words adapter-lock problems for users: who holds a busy adapter and whom to ask, why a lock
 * failed, and what is wrong with a lock file that cannot serve. Small helpers format the adapter's
 * name, an account, whom to ask and a permission mode. The public texts build sentences from those
 * helpers and fall back to vaguer wording where the holder, owner or mode is unknown.
 */
#include "assign/adapter_locks.h"

#include <cstdio>

namespace netvell {

namespace {

std::string adapterName(const std::string& friendlyName, const std::string& adapterId) {
  // Example: friendly name "Ethernet" with id "eth0" gives "Ethernet (eth0)"; an empty friendly
  // name, or one equal to the id, gives just "eth0".
  if (friendlyName.empty() || friendlyName == adapterId) return adapterId;
  return friendlyName + " (" + adapterId + ")";
}

// "user alice", or "uid 1001" for an account without a name.
std::string accountText(const Account& account) {
  return account.name.empty() ? "uid " + std::to_string(account.uid) : "user " + account.name;
}

// Whom to ask: "alice", "its user (uid 1001)", "its user".
std::string whomToAsk(const std::optional<Account>& account, const char* role) {
  if (!account) return std::string("its ") + role;
  if (account->name.empty()) return std::string("its ") + role + " (uid " + std::to_string(account->uid) + ")";
  return account->name;
}

std::string modeText(std::uint32_t mode) {
  char digits[8];
  // Keeps only the permission, setuid, setgid and sticky bits and prints them in octal with at
  // least three digits: 0644 gives "644" and 01777 gives "1777".
  std::snprintf(digits, sizeof digits, "%03o", static_cast<unsigned>(mode & 07777u));
  return digits;
}

}  // namespace

std::string lockHolderText(const LockHolder& holder) {
  std::string text = holder.command.empty() ? "" : holder.command + ", ";
  text += "process " + std::to_string(holder.pid);
  if (holder.user) text += " of " + accountText(*holder.user);
  return text;
}

std::string AdapterBusyText(const std::string& friendlyName, const std::string& adapterId,
                            const std::optional<LockHolder>& holder) {
  const std::string adapter = "The network adapter " + adapterName(friendlyName, adapterId);
  if (!holder) {
    return adapter + " is in use by another program. Please try again when it has finished.";
  }
  // Example: pid 4242, command netvell-cli, user alice gives "...in use by another program:
  // netvell-cli, process 4242 of user alice. Ask alice to let it finish, or end process 4242, then
  // try again."
  const std::string pid = std::to_string(holder->pid);
  return adapter + " is in use by another program: " + lockHolderText(*holder) + ". Ask " +
         whomToAsk(holder->user, "user") + " to let it finish, or end process " + pid + ", then try again.";
}

std::string AdapterLockFailedText(const std::string& friendlyName, const std::string& adapterId,
                                  const std::string& detail) {
  return "The network adapter " + adapterName(friendlyName, adapterId) +
         " cannot be reserved: " + detail;
}

std::string lockFileFaultText(const LockFileFault& fault) {
  std::string text = "its lock file " + fault.path;
  const std::string reason = fault.reason.empty() ? "" : " (" + fault.reason + ")";
  switch (fault.step) {
    case LockFileFault::Step::Open:
      text += " cannot be opened" + reason;
      break;
    case LockFileFault::Step::Type:
      text += " is " + fault.type + ", not a regular file" + reason;
      break;
    case LockFileFault::Step::Lock:
      text += " cannot be locked" + reason;
      break;
  }
  if (fault.owner && fault.mode) {
    text += "; it belongs to " + accountText(*fault.owner) + " and has mode " + modeText(*fault.mode);
  } else if (fault.owner) {
    text += "; it belongs to " + accountText(*fault.owner);
  } else if (fault.mode) {
    text += "; it has mode " + modeText(*fault.mode);
  }
  // Any user may have left it there; in a sticky folder only its owner or root may delete it.
  const std::string deleteIt =
      "ask " + whomToAsk(fault.owner, "owner") + " or an administrator to delete it (Netvell makes a new one)";
  if (fault.step == LockFileFault::Step::Lock) return text + ". Try again; should it stay so, " + deleteIt + ".";
  // substr(1) drops the lowercase "a" so that "A" starts a new sentence: "ask its owner…" becomes
  // "Ask its owner…". A Lock failure is first told to try again, with deletion offered only if it
  // persists.
  return text + ". A" + deleteIt.substr(1) + ", then try again.";
}

}  // namespace netvell
