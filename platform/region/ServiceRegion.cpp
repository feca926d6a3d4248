/*
 * Defines the client's service region, set from the build-time default.
 */
#include "platform/region/ServiceRegion.h"

#ifndef SERVICE_REGION_DEFAULT
#define SERVICE_REGION_DEFAULT 7
#endif

int32_t ServiceRegion = SERVICE_REGION_DEFAULT;
