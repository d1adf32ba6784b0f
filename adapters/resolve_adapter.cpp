#include "link/xport_manager.h"

namespace netvell {

int XportManager::resolveAdapter(int) { return 0; }  // stub until the adapter walk lands

}  // namespace netvell
