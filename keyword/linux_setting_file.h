#pragma once

#include "keyword/setting_file.h"

namespace netvell {

inline constexpr const char* kSystemSettingFile = "/etc/netvell/netvell.conf";

// The user's file is $XDG_CONFIG_HOME/netvell/netvell.conf, or ~/.config/netvell/netvell.conf
// when XDG_CONFIG_HOME is unset, empty or relative (as the base directory rules say).
SettingFiles settingFilesFor(const char* xdgConfigHome, const char* home);

}  // namespace netvell
