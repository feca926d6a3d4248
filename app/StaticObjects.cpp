/*
 * Holds the start-up logo and stamps the program-start clock into four timers the loops read.
 */
#include "app/StaticObjects.h"

#include "app/CLoading.h"
#include "app/GameLoop.h"
#include "platform/sys/Clock.h"

CImageQuad StartupLogo;

void SetStartValues()
{
    uint32_t now = platform::GetTickCount();
    KeepAliveTime = now;
    TimedNoticeLastTick = now;
    LoadingKeepAliveTime.store(now);
    TipChangeTime = now;
}
