# cmake --install puts the public header, the library and a package config in
# place, so that a host project can find_package(unorm8_rgx).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS unorm8_rgx EXPORT unorm8_rgxTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY include/unorm8_rgx DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT unorm8_rgxTargets NAMESPACE unorm8_rgx::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/unorm8_rgx)
configure_package_config_file(cmake/unorm8_rgxConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/unorm8_rgxConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/unorm8_rgx)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/unorm8_rgxConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/unorm8_rgxConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/unorm8_rgxConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/unorm8_rgx)
