#pragma once

// The ids are shared with the Windows program; their home is the front-end library.
#include "frontend/resource_ids.h"
