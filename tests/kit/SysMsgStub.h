#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "shell/SysMsg.h"

namespace testkit
{

// The system-message table for one test: GetMsg gives the texts set here (an id not set reads
// "GetMsg Error <id>", as always). The table starts empty and is emptied again at the end.
class SysMsgStub
{
public:
    SysMsgStub(std::initializer_list<std::pair<int32_t, const char*>> texts = {})
    {
        ClearSysMsgTable();
        for (const auto& [id, text] : texts)
            SetSysMsgText(id, text);
    }
    ~SysMsgStub() { ClearSysMsgTable(); }
    SysMsgStub(const SysMsgStub&) = delete;
    SysMsgStub& operator=(const SysMsgStub&) = delete;

    void Set(int32_t id, const char* text) { SetSysMsgText(id, text); }
};

} // namespace testkit
