// The block functions of primitives_probe.cpp, one set per build, the set
// of a build as one record, and the exact results they are checked against.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "support/library_fixture.hpp"

#define RGX_DECLARE_PROBES(build)                                                                   \
  void rgx_probe_floorExact_##build(const float*, float*, std::size_t);                             \
  void rgx_probe_rintExact_##build(const float*, float*, std::size_t);                              \
  void rgx_probe_truncToInt_##build(const float*, int32_t*, std::size_t);                           \
  void rgx_probe_roundToInt_##build(const float*, int32_t*, std::size_t);                           \
  void rgx_probe_vmin_##build(const float*, const float*, float*, std::size_t);                     \
  void rgx_probe_vmax_##build(const float*, const float*, float*, std::size_t);                     \
  void rgx_probe_vminI32_##build(const int32_t*, const int32_t*, int32_t*, std::size_t);            \
  void rgx_probe_vmaxI32_##build(const int32_t*, const int32_t*, int32_t*, std::size_t);
extern "C" {
RGX_DECLARE_PROBES(SSE3)
RGX_DECLARE_PROBES(SSE41)
RGX_DECLARE_PROBES(AVX10)
}

namespace rgx::test {

struct Probes {
  void (*floorExact)(const float*, float*, std::size_t);
  void (*rintExact)(const float*, float*, std::size_t);
  void (*truncToInt)(const float*, int32_t*, std::size_t);
  void (*roundToInt)(const float*, int32_t*, std::size_t);
  void (*vmin)(const float*, const float*, float*, std::size_t);
  void (*vmax)(const float*, const float*, float*, std::size_t);
  void (*vminI32)(const int32_t*, const int32_t*, int32_t*, std::size_t);
  void (*vmaxI32)(const int32_t*, const int32_t*, int32_t*, std::size_t);
};
#define RGX_PROBES_OF(build)                                                                                 \
  Probes {                                                                                                   \
    rgx_probe_floorExact_##build, rgx_probe_rintExact_##build, rgx_probe_truncToInt_##build,                 \
        rgx_probe_roundToInt_##build, rgx_probe_vmin_##build, rgx_probe_vmax_##build, rgx_probe_vminI32_##build, \
        rgx_probe_vmaxI32_##build                                                                            \
  }

inline Probes probesOf(Build build) {
  switch (build) {
    case Build::SSE3: return RGX_PROBES_OF(SSE3);
    case Build::SSE41: return RGX_PROBES_OF(SSE41);
    case Build::AVX10: return RGX_PROBES_OF(AVX10);
  }
  return RGX_PROBES_OF(SSE3);
}

// The exact results, from the C library in double precision where ranges
// matter: floor and nearbyint (default mode: nearest, ties to even) keep the
// sign of a zero; a conversion outside the int32 range, of an infinity or a
// NaN gives INT32_MIN, as the processor does.
inline constexpr int32_t kIndefinite = std::numeric_limits<int32_t>::min();
inline float exactFloor(float x) { return std::floor(x); }
inline float exactRint(float x) { return std::nearbyint(x); }
inline int32_t toInt32OrIndefinite(double integral) {
  if (!(integral >= -2147483648.0 && integral <= 2147483647.0)) return kIndefinite;
  return static_cast<int32_t>(integral);
}
inline int32_t exactTrunc(float x) { return toInt32OrIndefinite(std::trunc(static_cast<double>(x))); }
inline int32_t exactRound(float x) { return toInt32OrIndefinite(std::nearbyint(static_cast<double>(x))); }

// The probes of each build the processor runs.
class Primitives : public PerBuild {
 protected:
  Probes probes() const { return probesOf(build()); }
};

}  // namespace rgx::test
