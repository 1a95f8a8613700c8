# qvex_add_applet(<Name> <generated sources>...)
#
# Builds the applet library <Name>.so (<Name>.dll on Windows) from the shared
# engine and the applet's generated description and tables, which are compiled
# once, as the object library <Name>_description, for the library and for the
# test programs that build the engine in. It exports exactly the functions
# listed in applet-exports.map.
#
# Linux: -Bsymbolic binds the applet's own references inside the library, so
# that the runtime's functions of the same names never interpose.
# Windows: the same names go into a module-definition file, so the DLL exports
# them undecorated and nothing else; the language runtime is linked in.

set(QVEX_APPLET_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/applet-exports.map)
if(WIN32)
  # The export list of the DLLs, made from the one of the Linux libraries.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QVEX_APPLET_EXPORTS_MAP})
  file(STRINGS ${QVEX_APPLET_EXPORTS_MAP} _map_lines)
  set(_def "; Made from cmake/applet-exports.map by cmake/QvexApplet.cmake.\nEXPORTS\n")
  foreach(line IN LISTS _map_lines)
    if(line MATCHES "^[ \t]*([A-Za-z_][A-Za-z0-9_]*)[ \t]*;")
      string(APPEND _def "    ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  set(QVEX_APPLET_EXPORTS_DEF ${CMAKE_BINARY_DIR}/applet-exports.def)
  file(CONFIGURE OUTPUT ${QVEX_APPLET_EXPORTS_DEF} CONTENT "${_def}" @ONLY)
endif()

function(qvex_add_applet name)
  add_library(${name}_description OBJECT ${ARGN})
  # The engine's headers and usage requirements; its objects are linked by
  # whoever links the description.
  target_link_libraries(${name}_description PUBLIC qvex_engine)
  add_dependencies(${name}_description qvex_shared_headers)
  add_library(${name} SHARED $<TARGET_OBJECTS:${name}_description>)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name})
  target_link_libraries(${name} PRIVATE qvex_engine)
  add_dependencies(${name} qvex_shared_headers)
  if(WIN32)
    target_sources(${name} PRIVATE ${QVEX_APPLET_EXPORTS_DEF})
    return()
  endif()
  set_target_properties(${name} PROPERTIES
    # Only the library's own folder: the platform libraries lie beside it.
    BUILD_WITH_INSTALL_RPATH TRUE
    INSTALL_RPATH "$ORIGIN"
    LINK_DEPENDS ${QVEX_APPLET_EXPORTS_MAP})
  target_link_options(${name} PRIVATE
    LINKER:--version-script=${QVEX_APPLET_EXPORTS_MAP}
    LINKER:-Bsymbolic
    LINKER:-z,nodelete
    LINKER:--exclude-libs,ALL
    LINKER:--enable-new-dtags)
  # Sanitizer runtimes come with the program, so a sanitized applet keeps
  # their symbols undefined.
  if(NOT QVEX_SANITIZE AND NOT QVEX_TSAN AND NOT QVEX_FUZZ)
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()
endfunction()
