#pragma once

#include <cstdint>

// The feature table as the lower layers see it (the network layer picks packet layouts by it).
// The table itself, CGlobalDefine, belongs to the application shell.
class IGlobalDefine
{
public:
    virtual int32_t GetServiceRegion() = 0;
    virtual bool IsDefined(int32_t featureId) = 0;
    virtual void TraceSend(const char* senderName) = 0;
    virtual ~IGlobalDefine() = default;
};
