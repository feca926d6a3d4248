#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whole files between disk and memory. A loaded file is one malloc block of the file's length
// plus one zero byte, owned by the caller, who frees it with tqFileUtil::Free (std::free).
class tqFileUtil
{
public:
    // Null when the file does not open, is empty (TQ_ERR_UNDERFLOW) or cannot be read whole.
    static char* Load(const std::string& path, uint32_t* size = nullptr);
    // False for a null or empty buffer (TQ_ERR_INVALID_PARAMETER) or a failed write. Creates the
    // file's folders.
    static bool Save(const std::string& path, const void* data, uint32_t size);
    static void Free(void* block);

    // The file's bytes up to the first zero byte; "" on failure.
    static std::string LoadText(const std::string& path);
    static bool SaveText(const std::string& text, const std::string& path);
    // All bytes of a tqZip container file, decompressed; "" on failure.
    static std::string LoadZippedText(const std::string& path);
    // The file's bytes, decompressed when the file is a tqZip container.
    static char* LoadMaybeZipped(const std::string& path, uint32_t* size = nullptr);
    static bool SaveZipped(const std::string& path, const void* data, uint32_t size);
    // Rewrites a file as a tqZip container.
    static bool ZipFile(const std::string& path);

    // Common file and folder dialogs. There is no dialog on this platform layer: they answer
    // "cancelled" (false, outputs unchanged).
    static bool OpenFilesDialog(void* owner, std::vector<std::string>& paths, const std::string& extension);
    static bool OpenFileDialog(void* owner, std::string& path, const std::string& extension);
    static bool SaveFileDialog(void* owner, std::string& path, const std::string& extension);
    static bool BrowseFolderDialog(void* owner, std::string& folder);

    // The dialogs' filter: description, zero, pattern, zero, zero.
    static std::string DialogFilter(const std::string& extension);
};
