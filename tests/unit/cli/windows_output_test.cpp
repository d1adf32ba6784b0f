// The standard output on Windows when its reader goes away.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <sstream>

#include "tools/cli/cli_arguments.h"
#include "tools/cli/windows_standard_output.h"

namespace netvell::cli {
namespace {

// Closing the read end of a pipe midway stands in for a reader that went away while output was
// still being written.
TEST(WindowsOutputBuffer, AReaderThatWentAwayCutsTheOutputNotTheCommand) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_NE(::CreatePipe(&reader, &writer, nullptr, 0), 0);
  OutputBuffer buffer(handleWriter(writer));
  std::ostream out(&buffer);
  out << "00-20-4A-00-00-01  10.77.1.20\n" << std::flush;
  // failure() stays 0 as long as every write succeeds.
  EXPECT_EQ(buffer.failure(), 0u);
  ::CloseHandle(reader);
  out << "00-20-4A-00-00-02  10.77.1.21\n" << std::flush;
  out << "dropped, and the stream goes on\n" << std::flush;
  // The stream stays good after the failed writes, so the command goes on and its later output is
  // simply dropped.
  EXPECT_TRUE(out.good());
  const std::uint32_t failure = buffer.failure();
  EXPECT_TRUE(failure == ERROR_NO_DATA || failure == ERROR_BROKEN_PIPE) << failure;

  std::ostringstream err;
  // A recorded write failure turns a successful status into kExitFailed and writes one explaining
  // line to err; with no failure the status is kept.
  EXPECT_EQ(statusAfterOutput(kExitDone, failure, err), kExitFailed);
  EXPECT_EQ(err.str(),
            "netvell-cli: the output was cut short: standard output could not be written (its reader closed it "
            "before the end)\n");
  EXPECT_EQ(statusAfterOutput(kExitDone, 0, err), kExitDone);
  ::CloseHandle(writer);
}

}  // namespace
}  // namespace netvell::cli
