#include "frontend/model_list.h"

#include <algorithm>
#include <cctype>

#include "assign/setup_records.h"

namespace netvell::frontend {

std::vector<std::string> modelsInListOrder() {
  std::vector<std::string> models(kDeviceModels.begin(), kDeviceModels.end());
  const auto folded = [](unsigned char c) { return std::tolower(c); };
  std::stable_sort(models.begin(), models.end(), [&](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return folded(static_cast<unsigned char>(x)) < folded(static_cast<unsigned char>(y)); });
  });
  return models;
}

}  // namespace netvell::frontend
