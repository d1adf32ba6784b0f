# The unit tests under wine: one ctest per test program (a wine start costs a few tenths of a
# second), all in one network namespace with one prefix and one wine server, set up and ended
# by the fixture around them.
set(netvell_wine_script ${CMAKE_CURRENT_LIST_DIR}/run_in_namespace.sh)
set(netvell_wine_state ${CMAKE_BINARY_DIR}/wine-unit)
add_test(NAME wine.namespace_up COMMAND ${netvell_wine_script} up ${netvell_wine_state})
add_test(NAME wine.namespace_down COMMAND ${netvell_wine_script} down ${netvell_wine_state})
set_tests_properties(wine.namespace_up PROPERTIES FIXTURES_SETUP wine_namespace LABELS wine)
set_tests_properties(wine.namespace_down PROPERTIES FIXTURES_CLEANUP wine_namespace LABELS wine)

# The emulator (the toolchain's run_in_namespace.sh exec) runs the program in the namespace.
function(netvell_wine_test name)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_namespace
    ENVIRONMENT NETVELL_WINE_STATE=${netvell_wine_state} LABELS "unit;wine")
endfunction()
