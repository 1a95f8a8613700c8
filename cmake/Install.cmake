# Installation: the ten applet libraries, the public headers and a package
# configuration, so that a project finds them with
#     find_package(QvexApplets)
# and gets QvexApplets::headers (the public C surface, include only) and one
# imported target per applet (QvexApplets::Tarvik, ...), whose file the SDK
# runtime loads by name. The platform libraries an applet needs beside it
# come with the SDK installation, not from here.
include(CMakePackageConfigHelpers)

get_directory_property(QVEX_APPLETS DIRECTORY ${CMAKE_SOURCE_DIR}/applets DEFINITION QVEX_APPLETS)
set(QVEX_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QvexApplets)

install(TARGETS ${QVEX_APPLETS} qvex_public
        EXPORT QvexAppletsTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/qvex DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT QvexAppletsTargets NAMESPACE QvexApplets:: DESTINATION ${QVEX_CONFIG_DIR})

configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/QvexAppletsConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/QvexAppletsConfig.cmake
                              INSTALL_DESTINATION ${QVEX_CONFIG_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/QvexAppletsConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/QvexAppletsConfig.cmake
              ${CMAKE_BINARY_DIR}/QvexAppletsConfigVersion.cmake
        DESTINATION ${QVEX_CONFIG_DIR})
