#pragma once

#include <cstdint>

#include "platform/region/FeatureIds.h"

// The feature table as the lower layers see it (the network layer picks packet layouts by it).
// The table itself, CGlobalDefine, belongs to the application shell.
class IGlobalDefine
{
public:
    virtual int32_t GetServiceRegion() = 0;
    virtual bool IsDefined(int32_t featureId) = 0;
    virtual void TraceSend(const char* senderName) = 0;
    virtual ~IGlobalDefine() = default;

    // IsDefined by name.
    bool Has(Feature feature) { return IsDefined(static_cast<int32_t>(feature)); }
};
