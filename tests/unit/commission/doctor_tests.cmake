# The network check's readers, findings and words.
netvell_unit_test(network_check_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/network_check_test.cpp
  LIBS netvell_network_check nlohmann_json::nlohmann_json)
