# The library's three builds, stated once: their names and instruction-set
# flags. Every library source is compiled once per build, and so is every
# test object that stands in for library code (the primitives probe):
# unorm8_rgx_compile_for_build gives a target the build's flags and the
# define that names the build (build.hpp).
#   SSE3:  SSE2 only (the name is historical)
#   SSE41: SSE4.1, no AVX
#   AVX10: AVX, no AVX2, no FMA
# -ffp-contract=off holds for the whole project (top-level CMakeLists.txt).
set(UNORM8_RGX_BUILDS SSE3 SSE41 AVX10)
set(UNORM8_RGX_BUILD_FLAGS_SSE3 -msse2 -mno-sse3)
set(UNORM8_RGX_BUILD_FLAGS_SSE41 -msse4.1 -mno-avx)
set(UNORM8_RGX_BUILD_FLAGS_AVX10 -mavx -mno-avx2 -mno-fma)

# The build's flags and define, and -O2 after the configuration's own flags.
function(unorm8_rgx_compile_for_build target build)
  if(NOT build IN_LIST UNORM8_RGX_BUILDS)
    message(FATAL_ERROR "unknown build '${build}' (one of ${UNORM8_RGX_BUILDS})")
  endif()
  target_compile_definitions(${target} PRIVATE RGX_BUILD_${build}=1)
  target_compile_options(${target} PRIVATE ${UNORM8_RGX_BUILD_FLAGS_${build}} -O2)
endfunction()
