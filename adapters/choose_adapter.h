#pragma once

#include <vector>

#include "adapters/adapter_candidate.h"
#include "adapters/adapter_question.h"
#include "adapters/message_boxes.h"
#include "link/net/interface_tables.h"
#include "link/net/system_error_text.h"

namespace netvell {

struct ChoicePorts {
  InterfaceTables& tables;
  SystemErrorText& errorText;
  MessageBoxes& boxes;         // the warnings of the choice
  AdapterQuestion& question;   // whether to use an offered adapter
};

// Whether a broadcast query sent on the adapter can reach its segment: it is up, sends
// broadcasts, and is no port of a bridge, bond or team (whose master carries its traffic).
bool carriesQuery(const AdapterInfo& info);

// Rebuilds `adapters` from the address listing, then offers each adapter of the information
// listing that carries the query to the question; "Network-adapter not found!" when there is
// none. Returns the index in `adapters` of the confirmed adapter, or -1 when none was
// confirmed, it has no entry, or anything failed.
int ChooseAdapter(std::vector<AdapterCandidate>& adapters, ChoicePorts ports);

}  // namespace netvell
