/*
 * Keeps the one installed message log and routes chat lines to it, or to the debug log while none
 * is installed.
 */
#include "shell/MessageLog.h"

#include "corelibs/tqcommon/tqLogger.h"
#include "shell/SysMsg.h"

namespace
{

IMessageLog* InstalledMessageLog = nullptr;

} // namespace

void SetMessageLog(IMessageLog* log)
{
    InstalledMessageLog = log;
}

IMessageLog* MessageLog()
{
    return InstalledMessageLog;
}

void ShowSysMsg(int32_t type, int32_t id)
{
    // GetMsg never returns null, so an unknown id prints its error text as the line.
    PrintText(type, GetMsg(id));
}

void PrintText(int32_t type, const char* text)
{
    // A null text is dropped without reaching either log.
    if (!text)
        return;
    if (InstalledMessageLog)
    {
        InstalledMessageLog->Print(type, text);
        return;
    }
    DefaultLogger.Print(TQLOG_DEBUG, "message %d with no message log: %s", type, text);
}
