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

// Address space too large to back: `bytes` bytes and as many again before
// them, every page inaccessible but the last of the bytes (the page their
// last byte lies on), which is readable and writable. The bytes end flush
// against the inaccessible page after them; an address computed as much as
// `bytes` below the first byte faults too.
class TailPageBuffer {
 public:
  explicit TailPageBuffer(std::size_t bytes);
  ~TailPageBuffer();
  TailPageBuffer(const TailPageBuffer&) = delete;
  TailPageBuffer& operator=(const TailPageBuffer&) = delete;

  uint8_t* data() const { return data_; }
  std::size_t size() const { return bytes_; }
  // The first accessible byte: [tail(), data() + size()) is accessible.
  uint8_t* tail() const { return tail_; }

 private:
  uint8_t* mapping_ = nullptr;
  std::size_t mappingBytes_ = 0;
  uint8_t* data_ = nullptr;
  uint8_t* tail_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace rgx::test
