// Counts heap allocations of the bench binary, so a benchmark can report allocations per step:
// every operator new, and Bullet's own allocations (which bypass it).
#include "AllocCount.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Running total shared by every path below. Each adds one before asking for memory, so a failed
// attempt counts too, and no free lowers it. Relaxed order is enough because the counter guards no
// other data.
std::atomic<uint64_t> g_allocations{0};

void* allocate(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure here, so a zero size asks for one
  // byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc is given a multiple of the alignment, rounded up: size 40 at alignment 32 asks
  // for 64.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* bulletAllocate(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // Unlike allocate, failure reaches Bullet as null, not as an exception.
  return std::malloc(size ? size : 1);
}

// Exists for its initializer, which installs the hooks during static initialization; free matches
// the malloc in bulletAllocate.
[[maybe_unused]] const bool g_bulletCounted = [] {
  btAlignedAllocSetCustom(bulletAllocate, std::free);
  return true;
}();
}  // namespace

uint64_t kr_bench::allocationCount() {
  return g_allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
// Memory from aligned_alloc is also released with free, so the alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
