# Installs the build into WORK_DIR/prefix, checks that exactly the applets,
# the public headers and the package configuration landed there, then
# configures, builds and runs the consumer project against that prefix.
cmake_minimum_required(VERSION 3.25)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(applets Tarvik Selmor Dunvel Harlox Pernid Quobel Ristan Velmok Zandor Fennic)
set(expected include/qvex/fg_applet.h include/qvex/fg_records.h
             lib/cmake/QvexApplets/QvexAppletsConfig.cmake
             lib/cmake/QvexApplets/QvexAppletsConfigVersion.cmake
             lib/cmake/QvexApplets/QvexAppletsTargets.cmake)
foreach(applet IN LISTS applets)
  list(APPEND expected lib/${applet}.so)
endforeach()
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
# One file of imported locations per build type.
list(FILTER installed EXCLUDE REGEX "^lib/cmake/QvexApplets/QvexAppletsTargets-[a-z]+\\.cmake$")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${expected}")
endif()

set(build ${WORK_DIR}/consumer)
run("configure the consumer" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${build} -G ${GENERATOR}
    -D CMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    -D CMAKE_PREFIX_PATH=${prefix})
run("build the consumer" ${CMAKE_COMMAND} --build ${build})
# The platform libraries an applet needs beside it come with the SDK; here
# the simulated ones of the build stand in.
run("run the consumer" ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${PLATFORM_LIB_DIR}
    ${build}/consumer)
foreach(applet IN LISTS applets)
  if(NOT output MATCHES "${applet} ${prefix}/lib/${applet}.so\n")
    message(FATAL_ERROR "the consumer did not load ${applet}:\n${output}")
  endif()
endforeach()
