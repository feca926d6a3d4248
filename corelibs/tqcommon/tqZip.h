#pragma once

#include <cstdint>
#include <string>

// The library's compressed container: a 12-byte little-endian header (magic, uncompressed size,
// packed size) followed by a zlib stream. Also a two-file archive of a folder tree (data file and
// index file "<archive>h").
struct tqZipHeader
{
    uint32_t magic;
    uint32_t size;       // uncompressed bytes
    uint32_t packedSize; // bytes of the zlib stream that follows
};
static_assert(sizeof(tqZipHeader) == 12);

constexpr uint32_t TQ_ZIP_MAGIC = 0x02704F43;
constexpr uint32_t TQ_PACK_MAGIC = 0x024B4150;
constexpr uint32_t TQ_PACK_VDISK_MAGIC = 0x024B4456;
// The largest uncompressed size a container may announce.
constexpr uint32_t TQ_ZIP_MAX_SIZE = 512u * 1024u * 1024u;

// One member of an archive index (276 bytes on disk).
struct tqPackEntry
{
    uint32_t fileSize;
    uint32_t storedSize;
    uint32_t check;
    char path[260];
    uint32_t offset;
};
static_assert(sizeof(tqPackEntry) == 276);

// Receiver of pack and unpack progress.
class tqZipProgress
{
public:
    virtual ~tqZipProgress() {}
    virtual void Begin(int total, const std::string& title) = 0;
    virtual void Step(int index, int reserved, const std::string& path) = 0;
    virtual void End(int reserved, const std::string& text) = 0;
    virtual bool CanCancel() = 0;
    virtual bool IsCancelled() = 0;
};

using tqZipCheckFunc = uint32_t (*)(const void* bytes, uint32_t length);

// Every block handed out is a malloc block owned by the caller (std::free / tqFileUtil::Free).
namespace tqZip
{

bool IsZip(const void* data);
bool GetCompressHeader(const void* data, tqZipHeader* header);
bool GetCompressHeaderFile(const std::string& path, tqZipHeader* header);

bool CompressNoHeader(void* dest, uint32_t* destLength, const void* src, uint32_t srcLength);
bool DeCompressNoHeader(void* dest, uint32_t* destLength, const void* src, uint32_t srcLength);

bool Compress(uint8_t** out, uint32_t* outLength, const void* src, uint32_t srcLength);
// Checks the header against the data: at least 12 bytes, the packed size within the data, the
// announced size within TQ_ZIP_MAX_SIZE, and a stream that expands to exactly that size.
bool DeCompress(uint8_t** out, uint32_t* outLength, const void* src, uint32_t srcLength);

bool CompressFile(uint8_t** out, uint32_t* outLength, const std::string& path);
bool DeCompressFile(uint8_t** out, uint32_t* outLength, const std::string& path);
bool CompressToFile(const std::string& path, const void* src, uint32_t srcLength);
bool DeCompressToFile(const std::string& path, const void* src, uint32_t srcLength);
bool CompressFileToFile(const std::string& targetPath, const std::string& sourcePath);
bool DeCompressFileToFile(const std::string& targetPath, const std::string& sourcePath);

bool Pack(const std::string& archive, const std::string& folder, tqZipProgress* progress,
          tqZipCheckFunc check);
bool PackVDisk(const std::string& archive, const std::string& folder, tqZipProgress* progress,
               tqZipCheckFunc check);
// Members are written only below the target folder: a member path that is absolute, holds "..",
// or is not terminated within its field stops the unpacking.
bool UnPack(const std::string& target, const std::string& archive, tqZipProgress* progress);
bool UnPackVDisk(const std::string& target, const std::string& archive, tqZipProgress* progress);

// Whether a member path names a file below its folder (relative, no "..", no drive).
bool IsSafeMemberPath(const std::string& path);

} // namespace tqZip
