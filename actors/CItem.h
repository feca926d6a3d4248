#pragma once

#include <cstdint>

// An item lying on the ground, or an equipped weapon model a character carries. Until the item
// models exist it holds what the world's tables and the characters touch.
class CItem
{
public:
    CItem() = default;
    virtual ~CItem() = default;
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;

    float Position[3] = {};
    uint32_t WorldId = 0;
};
