#include "frontend/model_list.h"

#include <algorithm>
#include <cctype>

#include "assign/setup_records.h"

namespace netvell::frontend {

namespace {

char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool sortsBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return folded(x) < folded(y); });
}

}  // namespace

std::vector<std::string> modelsInListOrder() {
  std::vector<std::string> models(kDeviceModels.begin(), kDeviceModels.end());
  std::stable_sort(models.begin(), models.end(), sortsBefore);
  return models;
}

}  // namespace netvell::frontend
