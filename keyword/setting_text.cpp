/*
 * Splits setting text into lines and classifies each as nothing, a Key=Value setting or malformed.
 * findSetting and withSetting look at the lines of one key, and settingLinesOf hands every
 * classified line to callers such as the system file's parser.
 */
#include "keyword/setting_text.h"

#include <optional>
#include <utility>

namespace netvell {

namespace {

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

struct ParsedLine {
  std::string key;
  std::string value;
};

SettingLine classify(std::string line) {
  // The CR of a CR LF end goes first, because trimmed removes only spaces and tabs.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::string content = trimmed(line);
  // Comments are found after trimming, so an indented '#' line is a comment too.
  if (content.empty() || content.front() == '#' || content.front() == ';') return {};
  const std::size_t equals = content.find('=');
  if (equals == std::string::npos) return {LineKind::Malformed, {}, {}};
  // The first '=' splits the line: "a = b=c" gives key "a" and value "b=c". "=x" gives an empty
  // key.
  return {LineKind::Setting, trimmed(content.substr(0, equals)), trimmed(content.substr(equals + 1))};
}

std::optional<ParsedLine> parseLine(const std::string& line) {
  SettingLine parsed = classify(line);
  if (parsed.kind != LineKind::Setting) return std::nullopt;
  return ParsedLine{std::move(parsed.key), std::move(parsed.value)};
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // "a\n\nb" gives "a", "", "b". A final newline adds no empty line, and empty text gives no
  // lines.
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::vector<SettingLine> settingLinesOf(const std::string& fileText) {
  std::vector<SettingLine> lines;
  for (const std::string& line : linesOf(fileText)) lines.push_back(classify(line));
  return lines;
}

KeySearch findSetting(const std::string& fileText, const std::string& key) {
  KeySearch search;
  for (const std::string& line : linesOf(fileText)) {
    const std::optional<ParsedLine> parsed = parseLine(line);
    if (!parsed || parsed->key != key) continue;
    // A second line with the key ends the search at once, as Repeated with no value.
    if (search.lines != KeyLines::Absent) {
      return KeySearch{KeyLines::Repeated, {}};
    }
    search = KeySearch{KeyLines::Once, parsed->value};
  }
  return search;
}

std::string withSetting(const std::string& fileText, const std::string& key,
                        const std::string& value) {
  const std::string newLine = key + "=" + value + "\n";
  std::string result;
  bool written = false;
  for (const std::string& line : linesOf(fileText)) {
    const std::optional<ParsedLine> parsed = parseLine(line);
    if (parsed && parsed->key == key) {
      if (!written) result += newLine;
      written = true;
      continue;
    }
    // Each kept line gets "\n", so text without a final newline gains one.
    result += line + "\n";
  }
  if (!written) result += newLine;
  return result;
}

}  // namespace netvell
