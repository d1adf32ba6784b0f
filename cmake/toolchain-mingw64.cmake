# Cross-builds the Windows programs (64-bit) on Debian with mingw-w64's POSIX-threads variant,
# whose std::thread and std::mutex the core relies on. Everything is linked statically, so the
# programs import system DLLs only. Tests run under wine through the emulator: a wrapper that
# runs them inside the test run's own network namespace (tests/wine/run_in_namespace.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(netvell_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${netvell_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${netvell_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${netvell_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${netvell_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows 10 and later; the wide (UTF-16) form of every Win32 call, UTF-8 inside the program.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
add_link_options(-static -static-libgcc -static-libstdc++)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/wine/run_in_namespace.sh exec)
