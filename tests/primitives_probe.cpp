// Block functions over one build's vector primitives, for the exhaustive
// primitive tests. Compiled once per build with that build's flags and
// RGX_BUILD_<build>; each function carries the build's suffix, e.g.
// rgx_probe_floorExact_SSE41. n is a multiple of 4.
#include "codec/primitives.hpp"

// The stem passed in ends with an underscore, since only the build's name is appended; the result
// must match the names RGX_DECLARE_PROBES declares.
#define RGX_PROBE(stem) RGX_TABLE(stem)

namespace RGX_NS {
namespace {

// Each pass handles four lanes, so n = 8 runs at i = 0 and 4. With n = 6 the second pass would
// still read and write elements 4 to 7, two past the end; n = 0 touches nothing. Unaligned loads
// and stores let callers pass plain vector data.
template <class Op>
inline void floatBlock(const float* in, float* out, std::size_t n, Op op) {
  for (std::size_t i = 0; i < n; i += 4) _mm_storeu_ps(out + i, op(_mm_loadu_ps(in + i)));
}
template <class Op>
inline void toIntBlock(const float* in, int32_t* out, std::size_t n, Op op) {
  for (std::size_t i = 0; i < n; i += 4) {
    // The cast only satisfies the intrinsic's pointer type; the four int32 lanes are stored bit
    // for bit.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), op(_mm_loadu_ps(in + i)));
  }
}
// Lane k of a meets lane k of b, with a always the first operand: a float minimum or maximum can
// depend on that order for a NaN or for zeros of opposite sign.
template <class Op>
inline void floatPairBlock(const float* a, const float* b, float* out, std::size_t n, Op op) {
  for (std::size_t i = 0; i < n; i += 4) _mm_storeu_ps(out + i, op(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
}
template <class Op>
inline void intPairBlock(const int32_t* a, const int32_t* b, int32_t* out, std::size_t n, Op op) {
  // Both inputs are loaded before the store, so out may be the same array as a or b.
  for (std::size_t i = 0; i < n; i += 4) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), op(va, vb));
  }
}

}  // namespace

extern "C" {

// C linkage leaves the namespace out of the symbol, so the build suffix alone keeps the builds'
// probes apart at link time.
void RGX_PROBE(rgx_probe_floorExact_)(const float* in, float* out, std::size_t n) {
  floatBlock(in, out, n, [](__m128 x) { return floorExact(x); });
}
void RGX_PROBE(rgx_probe_rintExact_)(const float* in, float* out, std::size_t n) {
  floatBlock(in, out, n, [](__m128 x) { return rintExact(x); });
}
void RGX_PROBE(rgx_probe_truncToInt_)(const float* in, int32_t* out, std::size_t n) {
  toIntBlock(in, out, n, [](__m128 x) { return truncToInt(x); });
}
void RGX_PROBE(rgx_probe_roundToInt_)(const float* in, int32_t* out, std::size_t n) {
  toIntBlock(in, out, n, [](__m128 x) { return roundToInt(x); });
}
void RGX_PROBE(rgx_probe_vmin_)(const float* a, const float* b, float* out, std::size_t n) {
  floatPairBlock(a, b, out, n, [](__m128 x, __m128 y) { return vmin(x, y); });
}
void RGX_PROBE(rgx_probe_vmax_)(const float* a, const float* b, float* out, std::size_t n) {
  floatPairBlock(a, b, out, n, [](__m128 x, __m128 y) { return vmax(x, y); });
}
// The block only moves bits, so how lanes compare is decided entirely by vminI32.
void RGX_PROBE(rgx_probe_vminI32_)(const int32_t* a, const int32_t* b, int32_t* out, std::size_t n) {
  intPairBlock(a, b, out, n, [](__m128i x, __m128i y) { return vminI32(x, y); });
}
void RGX_PROBE(rgx_probe_vmaxI32_)(const int32_t* a, const int32_t* b, int32_t* out, std::size_t n) {
  intPairBlock(a, b, out, n, [](__m128i x, __m128i y) { return vmaxI32(x, y); });
}

}  // extern "C"

}  // namespace RGX_NS
