#pragma once

#include <cstdint>

#include "platform/region/IGlobalDefine.h"

// The service-region feature table: for each of 84 features, the region codes that have it. The
// code 0 stands for the internal test server: a feature whose row lists 0 is available whenever
// the client is connected to it, whatever the region.
class CGlobalDefine : public IGlobalDefine
{
public:
    static constexpr int kRowCount = 84;
    static constexpr int kRowWidth = 20; // feature id, up to 19 region codes, end mark
    static constexpr int32_t kEndMark = -100;

    CGlobalDefine();
    ~CGlobalDefine() override = default;

    int32_t GetServiceRegion() override;
    bool IsDefined(int32_t featureId) override;
    void TraceSend(const char* senderName) override;

    const int32_t (&Row(int index) const)[kRowWidth] { return m_table[index]; }

private:
    int32_t m_table[kRowCount][kRowWidth];
};

// The one feature table of the program: created by GameInit, deleted by GameExit; null outside.
// Every layer from here up reads it (the engine is handed its own pointer). Test for null before
// asking it; tests put a table of their own here.
extern IGlobalDefine* TheGlobalDefine;

// Whether the feature is on; no feature is while there is no table.
inline bool FeatureDefined(Feature feature)
{
    return TheGlobalDefine && TheGlobalDefine->Has(feature);
}

// 0 to 4, set by the memory check at start-up; feature 21 needs class 4.
extern int32_t MemoryClass;

// True when the login-server address is exactly the internal test server's address (the test
// server of the TEST_IP keyword KOREA, when the deployment names one).
bool IsInternalServerAddress();
