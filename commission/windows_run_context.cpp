#include "commission/windows_run_context.h"

#include <windows.h>

#include <string>

#include "link/net/windows_text.h"

namespace netvell::commission {

namespace {

// The account's name; the system gives no number like a uid to fall back on, so none it is.
std::string userName() {
  std::wstring name(257, L'\0');  // UNLEN + 1
  auto length = static_cast<DWORD>(name.size());
  if (::GetUserNameW(name.data(), &length) == 0 || length == 0) return "";
  name.resize(length - 1);  // the count includes the terminating null
  return utf8FromWide(name);
}

std::string hostName() {
  DWORD length = 0;
  ::GetComputerNameExW(ComputerNameDnsHostname, nullptr, &length);
  if (length == 0) return "";
  std::wstring name(length, L'\0');
  if (::GetComputerNameExW(ComputerNameDnsHostname, name.data(), &length) == 0) return "";
  name.resize(length);  // without the null this time
  return utf8FromWide(name);
}

}  // namespace

RunContext windowsRunContext() {
  return RunContext{userName(), hostName(), [] { return std::chrono::system_clock::now(); }};
}

}  // namespace netvell::commission
