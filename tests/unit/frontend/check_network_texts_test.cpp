/*
 * Checks where a finding is placed: at its adapter's name, or at "This computer" when it has no
 * adapter.
 */
#include "frontend/check_network_texts.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

using netcheck::Finding;
using netcheck::Severity;

// Builds a finding with a PortFree detail; only the adapter varies here.
Finding of(Severity severity, std::optional<std::string> adapter = std::nullopt) {
  return {severity, std::move(adapter), netcheck::PortFree{}};
}

TEST(CheckNetworkTexts, AFindingIsPlacedAtItsAdapterOrThisComputer) {
  EXPECT_EQ(findingPlaceText(of(Severity::Ok, "lab-a")), "lab-a");
  EXPECT_EQ(findingPlaceText(of(Severity::Ok)), "This computer");
}

}  // namespace
}  // namespace netvell::frontend
