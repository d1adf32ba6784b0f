#pragma once

#include <vector>

#include "adapters/adapter_candidate.h"
#include "adapters/message_boxes.h"
#include "link/net/interface_tables.h"
#include "link/net/system_error_text.h"

namespace netvell {

struct ChoicePorts {
  InterfaceTables& tables;
  SystemErrorText& errorText;
  MessageBoxes& boxes;
};

// Rebuilds `m_adapters` from the address listing, then offers each adapter of the information
// listing in a Yes/No question. Returns the index in `m_adapters` of the confirmed adapter,
// or -1 when none was confirmed, it has no entry, or anything failed.
int ChooseAdapter(std::vector<AdapterCandidate>& m_adapters, ChoicePorts ports);

}  // namespace netvell
