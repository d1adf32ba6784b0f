/*
 * Turns a read that failed into the end of a sentence; sizeText words the cap in whole mebibytes
 * where it divides evenly.
 */
#include "commission/text_file.h"

namespace netvell::commission {

namespace {

constexpr std::size_t kMebibyte = std::size_t{1024} * 1024;

std::string sizeText(std::size_t bytes) {
  // For example, 33554432 gives "32 MiB", 1048577 gives "1048577 bytes", and 1 gives "1 byte".
  if (bytes >= kMebibyte && bytes % kMebibyte == 0) return std::to_string(bytes / kMebibyte) + " MiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace

std::string textFileReason(const TextFile& file) {
  switch (file.outcome) {
    case FileRead::Read:
      break;
    case FileRead::TooLarge:
      return "it is larger than " + sizeText(file.largest);
    case FileRead::Folder:
      return "it is a folder";
    case FileRead::Failed:
      return fileErrorText(file.error);
  }
  return {};
}

}  // namespace netvell::commission
