# Tests of a Windows cross build. The 64-bit build runs its test programs
# under Wine (the CMake emulator of every program target); a build Wine cannot
# run (32-bit, or no Wine on the machine) checks its libraries only.
#
# Sets QVEX_TEST_PROGRAMS (whether test programs are built and run) and
# QVEX_TEST_PATH_PREFIX (what turns a path of the build machine into one the
# test programs can open: Wine shows the Unix root as drive Z:).

set(QVEX_TEST_PROGRAMS OFF)
set(QVEX_TEST_PATH_PREFIX "Z:")
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
  message(STATUS "Windows tests: 32-bit programs do not run under Wine here; "
                 "checking the libraries only")
  return()
endif()
find_program(QVEX_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine NO_CACHE)
find_program(QVEX_WINESERVER NAMES wineserver wineserver64 PATHS /usr/lib/wine /usr/lib64/wine
             NO_CACHE)
if(NOT QVEX_WINE OR NOT QVEX_WINESERVER)
  message(STATUS "Windows tests: no Wine found; checking the libraries only")
  return()
endif()

set(QVEX_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE
               @ONLY)
# Making a prefix takes a while; done here once, so that no test (nor the
# listing of a program's tests at build time) pays for it.
if(NOT EXISTS ${QVEX_WINE_PREFIX}/system.reg)
  message(STATUS "Windows tests: preparing the Wine prefix ${QVEX_WINE_PREFIX}")
  execute_process(COMMAND ${CMAKE_BINARY_DIR}/wine-run wineboot --init
                  RESULT_VARIABLE _wineboot OUTPUT_QUIET ERROR_QUIET TIMEOUT 300)
  if(NOT _wineboot EQUAL 0)
    message(FATAL_ERROR "Windows tests: wineboot failed (${_wineboot})")
  endif()
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
set(QVEX_TEST_PROGRAMS ON)

# GoogleTest built from its sources for the target; its own warnings are not
# this project's.
set(QVEX_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${QVEX_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "Windows tests need the GoogleTest sources in "
                      "${QVEX_GOOGLETEST_SOURCE_DIR} (package libgtest-dev)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${QVEX_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(target gtest gtest_main gmock gmock_main)
  if(TARGET ${target})
    target_compile_options(${target} PRIVATE -w)
  endif()
endforeach()
