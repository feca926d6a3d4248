#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/FileSystem.h"

constexpr uint32_t TQ_FILE_ATTR_HIDDEN = 0x02;
constexpr uint32_t TQ_FILE_ATTR_SYSTEM = 0x04;
constexpr uint32_t TQ_FILE_ATTR_DIRECTORY = 0x10;

// One entry of a folder listing for callers.
struct tqFileEntry
{
    uint32_t attributes = 0;
    uint32_t creationTime = 0;
    uint32_t accessTime = 0;
    uint32_t writeTime = 0;
    uint32_t size = 0;
    uint32_t reserved[2] = {0, 0};
    char path[260] = {};
};

// Walks the entries of a folder that match a name pattern, optionally through every subfolder
// (depth first, a folder's own matches before its subfolders). A subfolder's walk is a child
// search owned by its parent. Names that begin with "." count as hidden; dot folders are never
// entered.
class tqFileFind
{
public:
    tqFileFind();
    ~tqFileFind();
    tqFileFind(const tqFileFind&) = delete;
    tqFileFind& operator=(const tqFileFind&) = delete;

    bool FindFile(const std::string& pattern, bool recursive);
    bool FindNextFile();
    bool Close();

    // Answered by the deepest active search of the chain.
    std::string GetFileName() const;
    std::string GetFilePath() const;
    std::string GetFullPath() const;
    std::string GetFolder() const;
    uint32_t GetAttributes() const;
    uint32_t GetSize() const;
    uint32_t GetCreationTime() const;
    uint32_t GetAccessTime() const;
    uint32_t GetWriteTime() const;
    bool IsDirectory() const;
    bool IsDots() const;
    bool IsFile() const;
    bool IsNormal() const;
    bool GetFileInfo(tqFileEntry* entry) const;

private:
    const tqFileFind* Current() const;
    bool SecondPass(bool restart);

    std::string m_fullFolder;
    std::string m_folderPrefix;
    std::string m_namePattern;
    bool m_recursive = false;
    std::unique_ptr<tqFileFind> m_child;
    platform::FindHandle m_handle = platform::kInvalidFind;
    bool m_active = false;
    bool m_heldBack = false;   // the first match waits for the first FindNextFile
    bool m_secondPass = false; // this level is visiting its subfolders
    platform::FindData m_data;
};

// Gathering functions: the number of entries counted, or -1 when changing into or back from
// folder fails. A non-empty folder makes the pattern relative to it.
int tqGetFileList(const std::string& pattern, std::vector<std::string>* paths,
                  std::vector<tqFileEntry>* entries, bool recursive, const std::string& folder);
int tqGetFolderList(std::vector<std::string>* paths, bool recursive, const std::string& folder);
int tqGetFileAndFolderList(std::vector<std::string>* filePaths, std::vector<std::string>* folderPaths,
                           bool recursive, const std::string& folder);
