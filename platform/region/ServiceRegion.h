#pragma once

#include <cstdint>

// The service region the client serves. Fixed at build time (CMake option SERVICE_REGION,
// default 7); nothing in the program writes it.
extern int32_t ServiceRegion;
