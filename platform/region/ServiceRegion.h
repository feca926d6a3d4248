#pragma once

#include <cstdint>

// The service region the client serves. Fixed at build time (CMake option SERVICE_REGION,
// default 7); nothing in the program writes it. Tests that exercise another region's behaviour
// change it through ScopedServiceRegion only.
extern int32_t ServiceRegion;

// Restores the previous region when it goes away. For tests.
class ScopedServiceRegion
{
public:
    explicit ScopedServiceRegion(int32_t region);
    ~ScopedServiceRegion();
    ScopedServiceRegion(const ScopedServiceRegion&) = delete;
    ScopedServiceRegion& operator=(const ScopedServiceRegion&) = delete;

private:
    int32_t m_previous;
};
