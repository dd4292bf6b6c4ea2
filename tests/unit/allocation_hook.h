#pragma once

#include <cstddef>

// The test binary's operator new fails every allocation whose size falls in
// [failFrom, failTo] while a FailingAllocations is alive.
class FailingAllocations {
public:
    FailingAllocations(std::size_t failFrom, std::size_t failTo);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};
