#pragma once

#include <cstddef>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

// The allocator of the library's containers: malloc and free, one place to
// account for container memory should that ever be wanted (it keeps no count).
template <class T>
class tracked_allocator {
 public:
  using value_type = T;

  tracked_allocator() noexcept = default;
  template <class U>
  tracked_allocator(const tracked_allocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    // The byte count is checked before it is formed.
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* memory = std::malloc(n == 0 ? 1 : n * sizeof(T));
    if (memory == nullptr) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, std::size_t) noexcept { std::free(memory); }

  template <class U>
  bool operator==(const tracked_allocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  bool operator!=(const tracked_allocator<U>&) const noexcept {
    return false;
  }
};

template <class T>
using tracked_vector = std::vector<T, tracked_allocator<T>>;

template <class T>
using tracked_deque = std::deque<T, tracked_allocator<T>>;

template <class K, class V, class Compare = std::less<K>>
using tracked_map = std::map<K, V, Compare, tracked_allocator<std::pair<const K, V>>>;

using tracked_string = std::basic_string<char, std::char_traits<char>, tracked_allocator<char>>;
