#pragma once

#include <string>

// "Orvane0000.jpg" style names: four digits with leading zeros below 1000, the number as it is
// from 1000; upper- or lower-case extension.
std::string ScreenshotFileName(int n, bool upperCase);
// The first upper-case name whose number is free in both spellings in the folder.
std::string NextScreenshotName(const std::string& folder);
