#pragma once

#include <cstdint>

#include "platform/region/ServiceRegion.h"

// Serves another region for as long as it lives (a test of that region's behaviour), and restores
// the previous region when it goes away.
class ScopedServiceRegion
{
public:
    explicit ScopedServiceRegion(int32_t region) : m_previous(ServiceRegion) { ServiceRegion = region; }
    ~ScopedServiceRegion() { ServiceRegion = m_previous; }
    ScopedServiceRegion(const ScopedServiceRegion&) = delete;
    ScopedServiceRegion& operator=(const ScopedServiceRegion&) = delete;

private:
    int32_t m_previous;
};
