/*
 * Shares the chunks among threads through one atomic counter, and keeps mismatches from those
 * threads in a log with a capped text list.
 */
#include "sweep.hpp"

#include <algorithm>
#include <sstream>
#include <thread>

namespace rgx::test {

void sweepAllPatterns(uint32_t chunkSize, const std::function<void(uint64_t first, uint32_t count)>& chunk) {
  const uint64_t chunks = kAllPatterns / chunkSize;
  std::atomic<uint64_t> next{0};
  // hardware_concurrency() may return 0, and at least one worker is needed.
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (uint64_t c = next++; c < chunks; c = next++) chunk(c * chunkSize, chunkSize);
    });
  }
  for (std::thread& t : pool) t.join();
}

void MismatchLog::add(const std::string& what) {
  // Every mismatch is counted, but the first 16 alone take the lock and store text.
  if (count_++ >= 16) return;
  std::lock_guard<std::mutex> lock(mutex_);
  first_.push_back(what);
}

std::string MismatchLog::report() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::ostringstream out;
  out << count_.load() << " mismatches";
  for (const std::string& s : first_) out << "\n  " << s;
  return out.str();
}

}  // namespace rgx::test
