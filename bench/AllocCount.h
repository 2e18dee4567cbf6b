#pragma once
#include <cstdint>

namespace kr_bench {

// Heap allocations made by this process so far (the bench binary counts every operator new).
uint64_t allocationCount();

// Allocations made between construction and count().
class AllocationScope {
 public:
  AllocationScope() : start_(allocationCount()) {}
  uint64_t count() const { return allocationCount() - start_; }

 private:
  uint64_t start_;
};

}  // namespace kr_bench
