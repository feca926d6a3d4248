/*
 * Formats error reports of the archive and file layer and passes them to the default logger at
 * error level. SAReport puts the path in place of the format's first %s.
 */
#include "engine/SAReport.h"

#include "corelibs/tqcommon/tqLogger.h"

void SAReport(const char* function, const char* source, int line, const char* format, const char* path)
{
    if (!function)
        return;
    std::string text;
    // format holds exactly one "%s" for the path.
    std::string f(format);
    size_t at = f.find("%s");
    // A null path substitutes nothing, and a format without %s is logged unchanged with the path
    // ignored.
    text = at == std::string::npos ? f : f.substr(0, at) + (path ? path : "") + f.substr(at + 2);
    DefaultLogger.PrintReportText(TQLOG_ERROR, function, source, line, text);
}

void SAReportText(const char* function, const char* source, int line, const std::string& text)
{
    DefaultLogger.PrintReportText(TQLOG_ERROR, function, source, line, text);
}
