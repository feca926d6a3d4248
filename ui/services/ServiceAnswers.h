#pragma once

#include <cstdint>

class CInterfaceMgr;

// The gem window's cost answer, taken only while the window exists and is open.
void PassGemCostAnswer(CInterfaceMgr& mgr, uint8_t kind, int32_t result, int32_t amount, uint32_t value);
