# The network check: findings on what this computer does to the query's answers, their words,
# and the facts read on Linux.
add_library(netvell_network_check STATIC
  ${CMAKE_CURRENT_LIST_DIR}/linux_network_facts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/network_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/network_text.cpp
)
target_include_directories(netvell_network_check PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(netvell_network_check PUBLIC netvell_net PRIVATE nlohmann_json::nlohmann_json netvell_warnings)
