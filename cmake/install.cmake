# cmake --install puts the public header, the library and a package config in
# place, so that a host project can find_package(unorm8_rgx) and use
#   unorm8_rgx::unorm8_rgx  the shared library (its file: $<TARGET_FILE:...>)
#   unorm8_rgx::headers     the public header alone, for hosts that dlopen the
#                           library, as a compute runtime does
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

add_library(unorm8_rgx_headers INTERFACE)
target_include_directories(unorm8_rgx_headers INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set_target_properties(unorm8_rgx_headers PROPERTIES EXPORT_NAME headers)

install(TARGETS unorm8_rgx unorm8_rgx_headers EXPORT unorm8_rgxTargets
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
