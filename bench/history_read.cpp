// Reading a large history: a file of 95 MiB of entries, each device of its own run, and
// one of 95 MiB in a single line. Prints the time readHistory takes and the process's peak
// memory after it: the text is merged as it is read, so the entries are what stays, and a
// line without end costs no more than its first 64 KiB. In a temporary folder; nothing is sent.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "commission/linux_history_file.h"

namespace {

using namespace netvell::commission;

constexpr std::size_t kFileBytes = 95u << 20;

long peakRssKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void readAndReport(const char* what, const std::filesystem::path& file) {
  const auto start = std::chrono::steady_clock::now();
  const HistoryFile history = readHistory(file);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-22s %6.1f MiB %7zu entries  %zu bad lines  %6.2f s  peak RSS %ld MiB\n", what,
              static_cast<double>(std::filesystem::file_size(file)) / (1 << 20), history.entries.size(),
              history.badLines.count, seconds, peakRssKiB() / 1024);
}

}  // namespace

int main() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("netvell-bench-history-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::printf("peak RSS before reading: %ld MiB\n", peakRssKiB() / 1024);

  // The single line first: the entries read after it raise the peak for good.
  {
    std::ofstream out(folder / "one-line.jsonl", std::ios::binary);
    const std::string block(1 << 20, 'x');
    for (std::size_t written = 0; written < kFileBytes; written += block.size()) out << block;
  }
  readAndReport("one line without end", folder / "one-line.jsonl");

  {
    std::ofstream out(folder / "entries.jsonl", std::ios::binary);
    HistoryEntry entry{"2026-12-17T08:30:00Z", "", "tech", "bench", "netvell-cli", "eth0", "10.0.0.1",
                       "Velmar K-3320-11", "00-20-4A-00-00-01", "10.0.0.20", "10.0.0.50", "255.255.255.0",
                       "10.0.0.254", "written", "off"};
    for (std::size_t written = 0, run = 0; written < kFileBytes; ++run) {
      entry.run = "20261217T083000Z-" + std::to_string(run);
      const std::string line = historyLine(entry) + "\n";
      out << line;
      written += line.size();
    }
  }
  readAndReport("entries", folder / "entries.jsonl");

  std::filesystem::remove_all(folder);
  return 0;
}
