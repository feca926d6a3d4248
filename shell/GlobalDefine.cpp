/*
 * Builds the fixed feature-to-region table behind CGlobalDefine and defines the program-wide table
 * pointer and memory class. The constructor copies each kFeatureRows entry into a fixed-width row
 * of m_table and pads it with kEndMark. IsDefined scans those rows for the feature id. It accepts
 * a listed code equal to ServiceRegion, or a code 0 while the login server is the internal test
 * server. MemoryClass has to be set before a table is constructed, since only the constructor
 * reads it.
 */
#include "shell/GlobalDefine.h"

#include "platform/region/ServiceRegion.h"
#include "shell/ConfigIni.h"
#include "shell/Deployment.h"

#include <cstring>
#include <initializer_list>

IGlobalDefine* TheGlobalDefine = nullptr;
// Read only by the CGlobalDefine constructor, so changing it after a table is built leaves that
// table as it was.
int32_t MemoryClass = 0;

namespace
{

// Source form of one m_table row: the feature id, then the region codes that enable it; an empty
// list means no region.
struct FeatureRow
{
    int32_t id;
    std::initializer_list<int32_t> regions;
};
// Rows in their stored order (look-ups search all rows, so the order does not matter).
// Rows in their stored order (look-ups search all rows, so the order only mirrors the original).
const FeatureRow kFeatureRows[] = {
    {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {1, {0, 1, 3, 4}},
    {2, {0, 4}},
    {3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {5, {0, 1, 2, 4}},
    {6, {2, 5, 9}},
    {7, {2, 3, 5, 9}},
    {8, {0, 1, 2, 3}},
    {9, {5}},
    {10, {3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {12, {0, 2, 5, 9}},
    {13, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {14, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {16, {0, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {17, {0, 1, 3, 4, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17}},
    {18, {}},
    {19, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {20, {0}},
    {21, {0, 1}},
    {22, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {23, {0, 1, 2, 3, 5, 9, 17}},
    {24, {0, 1}},
    {25, {0, 7, 10, 12}},
    {26, {0, 4}},
    {27, {0, 2, 3}},
    {28, {2}},
    {29, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {30, {0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {31, {0, 1, 4}},
    {32, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {33, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {34, {0, 1}},
    {35, {}},
    {36, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {37, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {39, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {38, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {15, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {40, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 15, 17}},
    {41, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 14, 15, 16, 17}},
    {42, {0, 1, 7, 10, 12, 17}},
    {43, {}},
    {44, {0, 1, 4, 7, 10, 12}},
    {45, {0}},
    {46, {0}},
    {47, {0, 1, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {48, {0, 4}},
    {49, {0, 1, 3, 5, 6, 7, 10, 11, 12, 17}},
    {50, {0, 1}},
    {51, {}},
    {52, {3, 6, 7, 10, 12, 13, 14, 15, 16, 17}},
    {53, {2, 5, 9}},
    {54, {3, 11, 13, 14, 15, 16, 17}},
    {55, {2, 5, 9}},
    {56, {8}},
    {57, {2, 3, 5, 8, 9}},
    {58, {0, 6, 7, 10, 12, 17}},
    {59, {0, 1}},
    {60, {0, 1}},
    {61, {0, 1}},
    {62, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {63, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {64, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {65, {}},
    {66, {}},
    {67, {0, 1, 2, 6}},
    {68, {0, 1, 3, 4, 5, 6, 7, 12, 13, 14, 15, 16, 17}},
    {69, {0, 2, 3, 4, 5, 6, 7, 9, 11, 12, 14, 15, 16, 17}},
    {70, {0}},
    {71, {0, 5, 6, 8}},
    {72, {0, 6}},
    {73, {0}},
    {74, {0}},
    {75, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {76, {0, 17}},
    {77, {0, 1, 6, 7, 10, 12, 13, 14, 15, 16}},
    {78, {0}},
    {79, {0, 1}},
    {80, {0}},
    {81, {0, 1}},
    {82, {0, 6}},
    {83, {0, 11, 17}},
};
// Adding or dropping a row without changing kRowCount stops the build here; ids 0..83 each have
// one row.
static_assert(sizeof(kFeatureRows) / sizeof(kFeatureRows[0]) == CGlobalDefine::kRowCount);

} // namespace

CGlobalDefine::CGlobalDefine()
{
    for (int r = 0; r < kRowCount; ++r)
    {
        const FeatureRow& src = kFeatureRows[r];
        int32_t* row = m_table[r];
        row[0] = src.id;
        int slot = 1;
        for (int32_t code : src.regions)
        {
            // A list of more than 19 codes is cut here, and its row then ends without an end mark;
            // IsDefined allows for this by also stopping at kRowWidth. The longest list here has
            // 18 codes.
            if (slot >= kRowWidth)
                break;
            // Feature 21 exists only on machines of the highest memory class.
            if (src.id == 21 && MemoryClass < 4)
                code = -1;
            // For feature 21 below class 4, its codes 0 and 1 are stored as -1, so the internal
            // test server no longer enables it and region 1 no longer appears in its row.
            row[slot++] = code;
        }
        // Pads the rest with kEndMark; a row with an empty list, such as 18 or 35, holds only end
        // marks, so IsDefined never reports it on.
        for (; slot < kRowWidth; ++slot)
            row[slot] = kEndMark;
    }
}

int32_t CGlobalDefine::GetServiceRegion()
{
    return ServiceRegion;
}

bool CGlobalDefine::IsDefined(int32_t featureId)
{
    // Worked out once per call, before the scan, even for an id with no row.
    bool internalServer = IsInternalServerAddress();
    for (int r = 0; r < kRowCount; ++r)
    {
        // Every row with a matching id is searched; an id outside 0..83 matches no row and gives
        // false.
        if (m_table[r][0] != featureId)
            continue;
        for (int slot = 1; slot < kRowWidth && m_table[r][slot] != kEndMark; ++slot)
        {
            int32_t code = m_table[r][slot];
            // Feature 2 lists 0 and 4: region 4 gives true on any server, region 1 gives true only
            // on the internal test server, and false otherwise.
            if (code == 0 && internalServer)
                return true;
            // A ServiceRegion of 0 also matches a listed 0 here, on any server.
            if (code == ServiceRegion)
                return true;
        }
    }
    return false;
}

// Takes the sender name and does nothing with it.
void CGlobalDefine::TraceSend(const char*) {}

bool IsInternalServerAddress()
{
    const std::string& internal = InternalTestServerAddress();
    // When InternalTestServerAddress is empty, no login address counts as internal.
    return !internal.empty() && internal == LoginServerAddress;
}
