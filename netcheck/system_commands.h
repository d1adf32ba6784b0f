#pragma once

#include <string>

// The parts of the network check's advice that name the system's own tools and shell.
namespace netvell::netcheck {

// `word` as the system's command shell reads it back, quoted when it needs to be. Adapter names
// may hold almost any character.
std::string commandWord(const std::string& word);

// The command that switches `adapter` on.
std::string linkUpCommand(const std::string& adapter);

// An example command that gives `adapter` the address 192.168.1.10/24.
std::string addressExample(const std::string& adapter);

// An adapter name for examples that name none.
std::string exampleAdapter();

// The command that shows which programs hold the query's port.
std::string portLookCommand();

// What another holder of the query's port does to Netvell.
std::string portHolderMeaning();

}  // namespace netvell::netcheck
