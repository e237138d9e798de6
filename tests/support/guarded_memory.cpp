/*
 * Reserves whole pages with no access and then opens only those a test may touch, so that a load
 * or store on any other page of the mapping faults at once. GuardedBuffer opens every page that
 * holds its bytes, TailPageBuffer just the last one. Each object owns its mapping and unmaps it
 * when destroyed.
 */
#include "guarded_memory.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace rgx::test {

namespace {
std::size_t pageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
}  // namespace

GuardedBuffer::GuardedBuffer(std::size_t bytes, Placement placement) : bytes_(bytes) {
  const std::size_t page = pageSize();
  // Rounds up to whole pages, with one page even for zero bytes. With 4096-byte pages, 5000 bytes
  // take 2 pages, or 4 with the guards.
  const std::size_t usablePages = (bytes + page - 1) / page + (bytes == 0 ? 1 : 0);
  mappingBytes_ = (usablePages + 2) * page;
  void* m = mmap(nullptr, mappingBytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) throw std::runtime_error("mmap failed");
  mapping_ = static_cast<uint8_t*>(m);
  if (mprotect(mapping_ + page, usablePages * page, PROT_READ | PROT_WRITE) != 0) {
    throw std::runtime_error("mprotect failed");
  }
  // The slack lies on the side away from the chosen guard and does not fault; AtEnd gives data()
  // no alignment.
  data_ = placement == Placement::AtStart ? mapping_ + page : mapping_ + page + usablePages * page - bytes;
}

GuardedBuffer::~GuardedBuffer() {
  if (mapping_ != nullptr) munmap(mapping_, mappingBytes_);
}

GuardedBuffer::GuardedBuffer(GuardedBuffer&& other) noexcept
    : mapping_(other.mapping_), mappingBytes_(other.mappingBytes_), data_(other.data_), bytes_(other.bytes_) {
  // A null mapping makes the other object's destructor skip munmap, so the pages are released
  // once.
  other.mapping_ = nullptr;
}

void GuardedBuffer::protectAll() {
  const std::size_t page = pageSize();
  mprotect(mapping_ + page, mappingBytes_ - 2 * page, PROT_NONE);
}

void GuardedBuffer::unprotectAll() {
  const std::size_t page = pageSize();
  mprotect(mapping_ + page, mappingBytes_ - 2 * page, PROT_READ | PROT_WRITE);
}

TailPageBuffer::TailPageBuffer(std::size_t bytes) : bytes_(bytes) {
  const std::size_t page = pageSize();
  const std::size_t room = (bytes + page - 1) / page * page;
  // A guard page, room for an address as far below the bytes as they are
  // long, the bytes flush against the end of their pages, a guard page.
  mappingBytes_ = 2 * room + 2 * page;
  void* m = mmap(nullptr, mappingBytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (m == MAP_FAILED) throw std::runtime_error("mmap failed");
  mapping_ = static_cast<uint8_t*>(m);
  uint8_t* end = mapping_ + page + 2 * room;
  data_ = end - bytes;
  // Bytes shorter than a page begin after end - page, so the tail then starts at data_.
  tail_ = std::max(data_, end - page);
  if (mprotect(end - page, page, PROT_READ | PROT_WRITE) != 0) throw std::runtime_error("mprotect failed");
}

TailPageBuffer::~TailPageBuffer() { munmap(mapping_, mappingBytes_); }

}  // namespace rgx::test
