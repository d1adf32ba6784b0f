# GoogleTest built from Debian's sources with the cross compiler (Debian's libraries are Linux
# ones); it names its targets as find_package(GTest) does. Its own Win32 locks serve, no pthreads.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
