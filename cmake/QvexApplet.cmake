# qvex_add_applet(<Name> <generated sources>...)
#
# Builds the applet library <Name>.so from the shared engine and the applet's
# generated description and tables. It exports exactly the functions listed in
# applet-exports.map; -Bsymbolic binds the applet's own references inside the
# library, so that the runtime's functions of the same names never interpose.
function(qvex_add_applet name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    # Only the library's own folder: the platform libraries lie beside it.
    BUILD_WITH_INSTALL_RPATH TRUE
    INSTALL_RPATH "$ORIGIN"
    LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/applet-exports.map)
  target_link_libraries(${name} PRIVATE qvex_engine)
  target_link_options(${name} PRIVATE
    LINKER:--version-script=${CMAKE_SOURCE_DIR}/cmake/applet-exports.map
    LINKER:-Bsymbolic
    LINKER:-z,nodelete
    LINKER:--exclude-libs,ALL
    LINKER:--enable-new-dtags)
  # Sanitizer runtimes come with the program, so a sanitized applet keeps
  # their symbols undefined.
  if(NOT QVEX_SANITIZE AND NOT QVEX_TSAN AND NOT QVEX_FUZZ)
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()
  add_dependencies(${name} qvex_shared_headers)
endfunction()
