/*
 * Gives the device models in list order: a copy of kDeviceModels sorted by comparing each
 * character after caseFolded.
 */
#include "frontend/model_list.h"

#include <algorithm>

#include "assign/setup_records.h"
#include "frontend/text_case.h"

namespace netvell::frontend {

namespace {

bool beforeIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return caseFolded(x) < caseFolded(y); });
}

}  // namespace

std::vector<std::string> modelsInListOrder() {
  std::vector<std::string> models(kDeviceModels.begin(), kDeviceModels.end());
  // The sort must be stable: two names that differ only in case compare equal here, so they keep
  // their order from kDeviceModels.
  std::stable_sort(models.begin(), models.end(), beforeIgnoringCase);
  return models;
}

}  // namespace netvell::frontend
