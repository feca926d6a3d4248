#pragma once

// The three texture lists of guild emblems (backgrounds, front shapes, symbols), read once at
// start-up: a count, then that many 260-byte texture names. Textures are made here and load on
// their first reference.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/CTexture.h"

class CEmblemList
{
public:
    enum Kind
    {
        Emblem,
        Back,
        Front,
        KindCount
    };
    static constexpr size_t NameSize = 260;

    CEmblemList() = default;
    virtual ~CEmblemList();
    CEmblemList(const CEmblemList&) = delete;
    CEmblemList& operator=(const CEmblemList&) = delete;

    // Reads "emblemlist.dat", "emblemback.dat" and "emblemfront.dat" in that order; 0 at the
    // first that is missing or malformed (the lists read before stay).
    int32_t Load();
    // One list from bytes in memory: refused (0, list left empty) for a count below 1, a count
    // the bytes cannot hold or a name that is not a plain file name.
    int32_t Decode(int32_t kind, const uint8_t* data, size_t size);
    // Deletes every texture; the counts become 0.
    int32_t Free();

    // The texture of a 1-based number, null for 0 or a number above the list's own count.
    CTexture* Get(int32_t kind, int32_t number) const;
    int32_t Count(int32_t kind) const;

    static const char* ListFile(int32_t kind);
    static const char* TextureFolder(int32_t kind);

    std::vector<std::unique_ptr<CTexture>> Textures[KindCount];
};

// The one list of the process.
extern CEmblemList TheEmblemList;
