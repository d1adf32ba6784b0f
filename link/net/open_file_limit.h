#pragma once

namespace netvell {

// Raises this process's limit of open files to what the system allows it, up to 8192: a check
// of many addresses keeps hundreds of sockets open at once, more than the usual soft limit of
// 1024 leaves room for. Nothing changes where the limit cannot be raised.
void raiseOpenFileLimit();

}  // namespace netvell
