# The network check's Linux gathering in a namespace of its own.
netvell_net_test(network_check_net_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/network_check_net_test.cpp
  LIBS netvell_network_check)
