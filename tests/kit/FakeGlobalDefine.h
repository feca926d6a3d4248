#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "platform/region/IGlobalDefine.h"

namespace testkit
{

// The feature table as a test sets it: a service region (7 unless set), the features that are on,
// and the names of the senders traced, in order.
class FakeGlobalDefine : public IGlobalDefine
{
public:
    FakeGlobalDefine() = default;
    FakeGlobalDefine(std::initializer_list<int32_t> on) : features(on) {}

    int32_t GetServiceRegion() override { return region; }
    bool IsDefined(int32_t featureId) override { return features.count(featureId) != 0; }
    void TraceSend(const char* senderName) override { traces.emplace_back(senderName ? senderName : ""); }

    void Set(int32_t featureId, bool on)
    {
        if (on)
            features.insert(featureId);
        else
            features.erase(featureId);
    }

    int32_t region = 7;
    std::set<int32_t> features;
    std::vector<std::string> traces;
};

} // namespace testkit
