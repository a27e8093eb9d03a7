# The Windows build, included by the top-level CMakeLists.txt on WIN32:
#
#   Pelmora.dll        the module, from the same sources as libpelmora.so
#   pelmorahost.dll    the host stand-in: the SNMP session core over the
#                      scripted transport of the tests (no network), the
#                      collection file and the log on the Win32 API
#   module_dll_test    GoogleTest (Debian's googletest sources) that loads
#                      Pelmora.dll with LoadLibrary/GetProcAddress
enable_language(RC)
# The C++ runtime goes into each binary: they need only system DLLs and the
# host's.
add_link_options(-static)
# The DLLs beside the test that loads them.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

add_library(pelmora_core STATIC)
target_include_directories(pelmora_core PUBLIC ${CMAKE_SOURCE_DIR})

add_subdirectory(hostlib)
add_subdirectory(module)
add_subdirectory(switch)
add_subdirectory(collect)
add_subdirectory(traps)

include(CTest)
if(BUILD_TESTING)
  add_subdirectory(tests/platform)
endif()
