#pragma once

// Counts every heap allocation of the process (the C library's entry points
// are replaced), so a benchmark can show that a steady loop allocates
// nothing. Include it in one source file of a benchmark binary.

#include <atomic>
#include <cstddef>

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

namespace benchalloc {
inline std::atomic<long> sAllocations{0};
inline long count() {
  return sAllocations.load(std::memory_order_relaxed);
}
}  // namespace benchalloc

extern "C" void* malloc(size_t size) {
  benchalloc::sAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
  benchalloc::sAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, size_t size) {
  benchalloc::sAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(block, size);
}
