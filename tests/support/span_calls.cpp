/*
 * Calls a span-reading routine on guarded output memory and reports how its result differs from a
 * model's. A routine pointer picked for a layout and sampler goes to callSpan along with a
 * SpanBuffers of the same layout, whose arrays are pre-filled so that stray writes and unwritten
 * floats can be found. compareSpan then checks the guards before any pixel. The checking functions
 * return text in which an empty string means no problem was found, and the describe functions turn
 * arguments and traces into readable messages.
 */
#include "span_calls.hpp"

#include <immintrin.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "bits.hpp"
#include "crash_note.hpp"
#include "host/cpu.hpp"

namespace rgx::test {

namespace {

// The odd multiplier gives 256 consecutive indices 256 different bytes, so a constant fill cannot
// match the pattern: index 0 gives 0xA5, index 1 gives 0xB8.
uint8_t canaryByte(std::size_t i) { return static_cast<uint8_t>(0xA5u ^ (i * 29u)); }

// Walks pixels in order and stops at the first channel that sameFloat rejects. A null mask
// compares everything; otherwise the mask needs an entry for each group, since its indexing is
// unchecked.
std::string firstDifference(uint64_t groups, Layout layout, const std::vector<bool>* groupMask,
                            const std::function<float(int, uint64_t)>& got,
                            const std::function<float(int, uint64_t)>& want) {
  static const char kChannels[] = "RGBA";
  const uint64_t pixels = 4 * groups;
  for (uint64_t m = 0; m < pixels; ++m) {
    if (groupMask != nullptr && !(*groupMask)[m / 4]) continue;
    for (int ch = 0; ch < 4; ++ch) {
      const int array = layout == Layout::Transposed ? ch : 0;
      // Pixel 5, channel B is array 2, index 5 when transposed, but array 0, index 4 * 5 + 2 = 22
      // when interleaved.
      const uint64_t index = layout == Layout::Transposed ? m : 4 * m + static_cast<uint64_t>(ch);
      const float a = got(array, index), b = want(array, index);
      if (sameFloat(a, b)) continue;
      char text[96];
      std::snprintf(text, sizeof text, "pixel %llu (group %llu) %c: got ", static_cast<unsigned long long>(m),
                    static_cast<unsigned long long>(m / 4), kChannels[ch]);
      return text + describeFloat(a) + ", model " + describeFloat(b);
    }
  }
  return "";
}

}  // namespace

// The result has lost its function type, so callSpan must be given the same layout to cast it back
// correctly.
const void* spanRoutine(const Tables& tables, Layout layout, unsigned sampler) {
  return samplerRoutine(tables, layout, unorm8_rgx::Transposed_read_array_2d_ff, unorm8_rgx::Plain_read_array_2d_ff,
                        sampler);
}

GuardedArray::GuardedArray(uint64_t floats) : floats_(floats) {
  const std::size_t dataBytes = static_cast<std::size_t>(floats) * sizeof(float);
  // 32 bytes of slack to align, then the data at 16 mod 32.
  storage_.reset(new uint8_t[32 + 16 + kCanaryBytes + dataBytes + kCanaryBytes]);
  uintptr_t p = reinterpret_cast<uintptr_t>(storage_.get()) + kCanaryBytes;
  // Rounding up and adding 16 moves p by at most 31 + 16 = 47 bytes, within the 48 reserved:
  // 0x1005 becomes 0x1020, then 0x1030. Data is thus 16-byte but never 32-byte aligned, so a
  // 32-byte access that demands alignment faults here.
  p = (p + 31u) & ~uintptr_t{31};
  p += 16;
  data_ = reinterpret_cast<float*>(p);
  before_ = reinterpret_cast<uint8_t*>(p) - kCanaryBytes;
  for (std::size_t i = 0; i < kCanaryBytes; ++i) {
    before_[i] = canaryByte(i);
    // The trailing guard starts right after the last float, with no padding, so even a one-float
    // overrun lands in it.
    reinterpret_cast<uint8_t*>(data_)[dataBytes + i] = canaryByte(i + kCanaryBytes);
  }
  const float sentinel = fromBits(kSentinelBits);
  for (uint64_t i = 0; i < floats; ++i) data_[i] = sentinel;
}

// Searches outwards from the data on both sides at once, so the damaged byte nearest the array is
// reported. Distances count from 1 before the array and from 0 past it.
std::string GuardedArray::canaryDamage() const {
  const uint8_t* after = reinterpret_cast<const uint8_t*>(data_) + floats_ * sizeof(float);
  for (std::size_t i = 0; i < kCanaryBytes; ++i) {
    if (before_[kCanaryBytes - 1 - i] != canaryByte(kCanaryBytes - 1 - i)) {
      return "byte " + std::to_string(i + 1) + " before the array written";
    }
    if (after[i] != canaryByte(i + kCanaryBytes)) return "byte " + std::to_string(i) + " past the array written";
  }
  return "";
}

uint64_t GuardedArray::unwritten() const {
  uint64_t n = 0;
  // Compares bit patterns, not float values. A routine that stores exactly the sentinel's bits is
  // counted as not having written.
  for (uint64_t i = 0; i < floats_; ++i) n += bitsOf(data_[i]) == kSentinelBits ? 1 : 0;
  return n;
}

SpanBuffers::SpanBuffers(Layout layout, uint64_t groups) : layout_(layout) {
  for (int i = 0; i < arrays(); ++i) {
    // A group is four pixels of four channels: 3 groups need 12 floats in each channel array, or
    // 48 in the single interleaved one.
    arrays_[i] = std::make_unique<GuardedArray>(layout == Layout::Transposed ? 4 * groups : 16 * groups);
  }
}

std::string SpanBuffers::canaryDamage() const {
  static const char* const kNames[] = {"R", "G", "B", "A"};
  for (int i = 0; i < arrays(); ++i) {
    const std::string d = arrays_[i]->canaryDamage();
    if (!d.empty()) return std::string(layout_ == Layout::Transposed ? kNames[i] : "colour") + " array: " + d;
  }
  return "";
}

uint64_t SpanBuffers::unwritten() const {
  uint64_t n = 0;
  for (int i = 0; i < arrays(); ++i) n += arrays_[i]->unwritten();
  return n;
}

int32_t callSpan(Build build, const void* routine, Layout layout, unsigned sampler,
                 const unorm8_rgx::ImageDescriptor* image, const model::SpanArgs& args, SpanBuffers& out) {
  char note[160];
  std::snprintf(note, sizeof note, "span read %s %s sampler %u: ", unorm8_rgx::host::buildName(build),
                layoutName(layout), sampler);
  // Must come before the call, so that a crash inside the routine can be tied to these arguments.
  setCrashNote(note + describeSpan(args));
  const __m128 origin = _mm_loadu_ps(args.origin);
  const __m128 step = _mm_loadu_ps(args.step);
  if (layout == Layout::Transposed) {
    auto* fn = routineAs<unorm8_rgx::ReadSpanTransposedFn>(routine);
    return fn(image, origin, step, args.firstIndex, args.count, out.data(0), out.data(1), out.data(2), out.data(3));
  }
  auto* fn = routineAs<unorm8_rgx::ReadSpanFn>(routine);
  return fn(image, origin, step, args.firstIndex, args.count, out.data(0));
}

std::string compareSpan(const SpanBuffers& got, const model::SpanOutput& want, const std::vector<bool>* groupMask) {
  const std::string damage = got.canaryDamage();
  if (!damage.empty()) return damage;
  // Sizes must agree before comparing, because the lambdas below index both sides unchecked.
  for (int i = 0; i < got.arrays(); ++i) {
    if (got.array(i).floats() != want.arrays[i].size()) return "the arrays are not sized for the model's groups";
  }
  return firstDifference(
      want.groups, want.layout, groupMask, [&](int a, uint64_t i) { return got.data(a)[i]; },
      [&](int a, uint64_t i) { return want.arrays[a][i]; });
}

std::string compareSpan(const model::SpanOutput& got, const model::SpanOutput& want,
                        const std::vector<bool>* groupMask) {
  // The shape check keeps the shared indexing valid for both outputs.
  if (got.groups != want.groups || got.layout != want.layout) return "outputs of different shapes";
  return firstDifference(
      want.groups, want.layout, groupMask, [&](int a, uint64_t i) { return got.arrays[a][i]; },
      [&](int a, uint64_t i) { return want.arrays[a][i]; });
}

model::Colour spanPixel(const SpanBuffers& buffers, uint64_t pixel) {
  model::Colour c;
  for (int ch = 0; ch < 4; ++ch) {
    c.v[ch] = buffers.layout() == Layout::Transposed ? buffers.data(ch)[pixel] : buffers.data(0)[4 * pixel + ch];
  }
  return c;
}

model::SpanOutput outputOf(const SpanBuffers& buffers, uint64_t groups) {
  model::SpanOutput out = model::makeSpanOutput(buffers.layout(), groups);
  for (int i = 0; i < buffers.arrays(); ++i) {
    // The length comes from the new output, so groups must not exceed what the buffers were built
    // for. Empty arrays are skipped because their data pointer may be null, which memcpy does not
    // allow even for zero bytes.
    if (!out.arrays[i].empty()) std::memcpy(out.arrays[i].data(), buffers.data(i), out.arrays[i].size() * sizeof(float));
  }
  return out;
}

// Nine significant digits identify a finite float exactly; the hex bits also tell NaN payloads
// apart and show the two upper lanes.
std::string describeSpan(const model::SpanArgs& a) {
  char text[256];
  std::snprintf(text, sizeof text,
                "origin (%.9g, %.9g | %08x %08x %08x %08x), step (%.9g, %.9g | %08x %08x %08x %08x), "
                "firstIndex %d, count %llu",
                a.origin[0], a.origin[1], bitsOf(a.origin[0]), bitsOf(a.origin[1]), bitsOf(a.origin[2]),
                bitsOf(a.origin[3]), a.step[0], a.step[1], bitsOf(a.step[0]), bitsOf(a.step[1]), bitsOf(a.step[2]),
                bitsOf(a.step[3]), a.firstIndex, static_cast<unsigned long long>(a.count));
  return text;
}

std::string describeTrace(const model::SpanTrace& t) {
  using model::GroupKind;
  std::string s = model::pathName(t.path);
  if (t.path == model::SpanPath::UnitStepWalk) s += t.run == model::SpanRun::Counted ? " (counted run)" : " (tested run)";
  if (!t.unitStep) s += ", unit-step test failed";
  // A float holds every whole number only up to 2^24; 16777217 rounds to 16777216.
  if (!t.indicesInRange) s += ", pixel indices beyond 2^24";
  if (t.runCapped) s += ", run stopped at the row's last column";
  static const GroupKind kKinds[] = {GroupKind::LeftZero, GroupKind::LeftEdge, GroupKind::Run, GroupKind::RightEdge,
                                     GroupKind::RightZero};
  // Group counts are listed for the unit-step walk only, left to right, leaving out kinds that did
  // not occur.
  if (t.path == model::SpanPath::UnitStepWalk) {
    for (GroupKind k : kKinds) {
      const uint64_t n = t.groupsOf(k);
      if (n != 0) s += ", " + std::to_string(n) + " " + model::groupKindName(k);
    }
  }
  s += ", " + std::to_string(t.read4Calls) + " four-pixel reads, " + std::to_string(t.texelLoads) + " texel loads";
  return s;
}

}  // namespace rgx::test
