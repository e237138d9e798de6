// Memory with inaccessible pages around it, to prove that a routine touches
// nothing outside the bytes it is given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rgx::test {

// Where the usable bytes sit between the guard pages: flush against the page
// before them (catches reads below the first byte) or against the page after
// them (catches reads past the last byte).
enum class Placement { AtStart, AtEnd };

class GuardedBuffer {
 public:
  GuardedBuffer(std::size_t bytes, Placement placement);
  ~GuardedBuffer();
  GuardedBuffer(GuardedBuffer&& other) noexcept;
  GuardedBuffer& operator=(GuardedBuffer&&) = delete;
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  uint8_t* data() const { return data_; }
  std::size_t size() const { return bytes_; }

  // Makes the usable pages inaccessible too (and accessible again): a routine
  // that must load nothing can then be called on them.
  void protectAll();
  void unprotectAll();

 private:
  uint8_t* mapping_ = nullptr;
  std::size_t mappingBytes_ = 0;
  uint8_t* data_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace rgx::test
