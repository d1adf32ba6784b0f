#pragma once

#include <cstdint>

namespace netvell {

// The calling thread's last failed socket call, as SocketLayer::lastErrorCode reports it. Kept
// per thread because the layer is shared: one thread's failure must not hide another's.

// Records errno; returns false so that a failing call can end with `return recordSocketFailure();`.
bool recordSocketFailure();
// Records `code` as errno and the failure; returns -1, a failed read's result.
long recordSocketFailure(int code);
std::uint32_t lastSocketFailure();

}  // namespace netvell
