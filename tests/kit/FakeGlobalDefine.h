#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "platform/region/IGlobalDefine.h"
#include "shell/GlobalDefine.h"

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

// While this lives, `table` is the program's feature table (TheGlobalDefine); the table before it
// is back afterwards.
class ScopedFeatureTable
{
public:
    explicit ScopedFeatureTable(IGlobalDefine* table) : m_before(TheGlobalDefine) { TheGlobalDefine = table; }
    ~ScopedFeatureTable() { TheGlobalDefine = m_before; }
    ScopedFeatureTable(const ScopedFeatureTable&) = delete;
    ScopedFeatureTable& operator=(const ScopedFeatureTable&) = delete;

private:
    IGlobalDefine* m_before;
};

} // namespace testkit
