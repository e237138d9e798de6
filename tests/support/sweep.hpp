// Exhaustive sweeps over all 2^32 bit patterns, spread over every core, and
// a thread-safe record of the first mismatches found.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace rgx::test {

inline constexpr uint64_t kAllPatterns = uint64_t{1} << 32;

// Calls chunk(first, count) for consecutive chunks of chunkSize patterns
// (a power of two) that cover [0, 2^32) exactly, from as many threads as the
// machine has; returns when all are done.
void sweepAllPatterns(uint32_t chunkSize, const std::function<void(uint64_t first, uint32_t count)>& chunk);

class MismatchLog {
 public:
  void add(const std::string& what);
  uint64_t count() const { return count_.load(); }
  // The number of mismatches and the first few of them.
  std::string report() const;

 private:
  std::atomic<uint64_t> count_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> first_;
};

}  // namespace rgx::test
