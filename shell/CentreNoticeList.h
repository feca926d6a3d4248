#pragma once

#include <cstdint>
#include <list>
#include <memory>

// A centre-screen notice: added by the message manager, drawn by the interface manager and
// removed by it ten seconds after it was added.
struct CENTRE_NOTICE
{
    char text[260] = {};
    uint32_t time = 0; // millisecond clock when added
    uint8_t style = 0; // 1 highlighted
};

// The centre-screen notices, oldest first.
extern std::list<std::unique_ptr<CENTRE_NOTICE>> CentreNoticeList;
