#include "allocation_hook.h"

#include <cstdlib>
#include <new>

// In a file of its own, so that the compiler never sees the replaced
// operators beside their callers.
namespace {
std::size_t failFrom = static_cast<std::size_t>(-1);
std::size_t failTo = 0;
}  // namespace

FailingAllocations::FailingAllocations(std::size_t from, std::size_t to) {
    failFrom = from;
    failTo = to;
}

FailingAllocations::~FailingAllocations() {
    failFrom = static_cast<std::size_t>(-1);
    failTo = 0;
}

void* operator new(std::size_t size) {
    if (size >= failFrom && size <= failTo) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
