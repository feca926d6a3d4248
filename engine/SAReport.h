#pragma once

#include <string>

// Error reports of the archive and file layer: to the default logger at level ERROR, with the
// function name, the source name and a line.
void SAReport(const char* function, const char* source, int line, const char* format, const char* path);
void SAReportText(const char* function, const char* source, int line, const std::string& text);
