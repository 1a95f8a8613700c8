# Each applet library exports the applet interface and nothing else: on Linux
# its dynamic symbols, on Windows the DLL's export table (undecorated names,
# functions only) with the machine it is built for and the DLLs it imports.
get_directory_property(_applets DIRECTORY ${CMAKE_SOURCE_DIR}/applets DEFINITION QVEX_APPLETS)
set(_applet_files)
foreach(applet IN LISTS _applets)
  list(APPEND _applet_files $<TARGET_FILE:${applet}>)
endforeach()
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_machine x86_64)
  else()
    set(_machine i386)
  endif()
  set(_check --pe-machine ${_machine})
else()
  set(_check --nm ${CMAKE_NM})
endif()
add_test(NAME core.exports_are_exactly_the_interface
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_exports.py
                 ${_check} ${_applet_files})
set_tests_properties(core.exports_are_exactly_the_interface PROPERTIES
                     ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
