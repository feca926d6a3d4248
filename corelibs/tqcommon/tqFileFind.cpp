/*
 * Walks folder listings through the platform find calls, one tqFileFind object per folder level,
 * and uses that walk to gather file and folder paths. FindFile opens a level and works out its
 * relative and absolute folder prefixes. FindNextFile first returns the held-back first match,
 * then the level's other matches. When the search is recursive, SecondPass then hands each
 * matching subfolder to a child search, and the parent only moves on once that child's walk has
 * ended. The accessors read the deepest active level, found by Current. The gathering functions
 * change into a folder, drain one search and change back.
 */
#include "corelibs/tqcommon/tqFileFind.h"

#include <cstring>

#include "corelibs/tqcommon/tqFileDir.h"
#include "corelibs/tqcommon/tqPathParts.h"
#include "corelibs/tqcommon/tqString.h"

namespace
{

// Joins a root and folder names without doubling the separator after a root that ends in "/".
std::string JoinRoot(const std::string& root, const std::string& folders)
{
    if (!root.empty() && root.back() == '/')
        return root + folders;
    return root + "/" + folders;
}

} // namespace

tqFileFind::tqFileFind() = default;

tqFileFind::~tqFileFind()
{
    // An inactive search can still hold a handle, the one SecondPass(true) opens when it finds no
    // subfolder with matches, so the destructor releases the handle in both states.
    if (m_active)
        Close();
    else if (m_handle != platform::kInvalidFind)
        platform::FindClose(m_handle);
}

// Any earlier search on this object, with its handle and child, is released first, so one object
// can run several searches in turn.
bool tqFileFind::FindFile(const std::string& pattern, bool recursive)
{
    if (m_active)
        Close();
    if (m_handle != platform::kInvalidFind)
    {
        platform::FindClose(m_handle);
        m_handle = platform::kInvalidFind;
    }
    m_child.reset();
    m_recursive = recursive;
    m_secondPass = false;
    m_heldBack = false;
    m_active = false;

    // The first match lands in m_data at once. m_heldBack keeps it for the first FindNextFile, so
    // the usual FindFile-then-while(FindNextFile) loop still sees it.
    m_handle = platform::FindFirst(pattern, &m_data);
    if (m_handle != platform::kInvalidFind)
    {
        m_active = true;
        m_heldBack = true;
    }

    const tqPathParts parts(pattern);
    // m_folderPrefix keeps the folders as written in the pattern, so for a drive-less pattern
    // GetFilePath returns relative paths.
    m_folderPrefix = parts.GetFolders();
    m_namePattern = parts.GetName() + parts.GetExt();
    if (parts.GetDrive().empty())
    {
        int k = 0;
        for (int i = 0; i < parts.GetFolderCount(); ++i)
            if (parts.GetFolder(i) == "..")
                ++k;
        const tqPathParts current(tqGetCurrentDirectory());
        std::string folders;
        for (int i = 0; i < current.GetFolderCount() - k; ++i)
            folders += current.GetFolder(i) + "/";
        for (int i = k; i < parts.GetFolderCount(); ++i)
            folders += parts.GetFolder(i) + "/";
        m_fullFolder = JoinRoot(current.GetDrive(), folders);
    }
    else
    {
        // With a drive the pattern is already absolute, so both prefixes are the same and child
        // searches also build absolute paths.
        m_fullFolder = JoinRoot(parts.GetDrive(), parts.GetFolders());
        m_folderPrefix = m_fullFolder;
    }

    // With no match at this level, a recursive search still looks in the subfolders. A child that
    // found something becomes current and is held back like a first-level match.
    if (!m_active && recursive)
    {
        m_secondPass = true;
        if (SecondPass(true))
        {
            m_active = true;
            m_heldBack = true;
        }
    }
    return m_active;
}

// Visits this level's entries that match the name pattern and walks each non-dot folder among
// them. True when a subfolder's search has a current entry (its first match is made current).
bool tqFileFind::SecondPass(bool restart)
{
    // Entries are read into a local record, and m_data is set only to the folder being entered, so
    // skipped entries never replace it.
    platform::FindData entry;
    bool have = false;
    if (restart)
    {
        if (m_handle != platform::kInvalidFind)
            platform::FindClose(m_handle);
        m_handle = platform::FindFirst(m_folderPrefix + m_namePattern, &entry);
        have = m_handle != platform::kInvalidFind;
    }
    else
    {
        // Continuing resumes the listing just after the folder whose child search has ended.
        have = m_handle != platform::kInvalidFind && platform::FindNext(m_handle, &entry) == 0;
    }
    while (have)
    {
        const bool folder = (entry.attrib & TQ_FILE_ATTR_DIRECTORY) != 0;
        if (folder && entry.name[0] != '.')
        {
            m_data = entry;
            auto child = std::make_unique<tqFileFind>();
            // The child inherits the recursion flag. Its FindNextFile is called at once to use up
            // its held-back match, so that match is already current when this returns true. A
            // child with nothing to show is dropped and the loop tries the next folder.
            if (child->FindFile(m_folderPrefix + entry.name + "/" + m_namePattern, m_recursive) &&
                child->FindNextFile())
            {
                m_child = std::move(child);
                return true;
            }
        }
        have = platform::FindNext(m_handle, &entry) == 0;
    }
    return false;
}

bool tqFileFind::FindNextFile()
{
    if (!m_active)
        return false;
    if (m_heldBack)
    {
        m_heldBack = false;
        return true;
    }
    // A live child is drained before this level moves on. When the child is exhausted, this
    // level's walk resumes where it stopped.
    if (m_child)
    {
        if (m_child->FindNextFile())
            return true;
        m_child.reset();
    }
    if (!m_secondPass)
    {
        // The first pass advances the handle FindFile opened, writing straight into m_data.
        if (platform::FindNext(m_handle, &m_data) == 0)
            return true;
        if (m_recursive)
        {
            // SecondPass(true) closes the first-pass handle and reopens this same level to look
            // for folders.
            m_secondPass = true;
            if (SecondPass(true))
                return true;
        }
    }
    else if (SecondPass(false))
    {
        return true;
    }
    // This level is exhausted.
    platform::FindClose(m_handle);
    m_handle = platform::kInvalidFind;
    m_active = false;
    return false;
}

bool tqFileFind::Close()
{
    // An inactive search is left alone and gets false. A leftover handle is then released by the
    // next FindFile or by the destructor.
    if (!m_active)
        return false;
    if (m_handle != platform::kInvalidFind)
        platform::FindClose(m_handle);
    m_handle = platform::kInvalidFind;
    m_active = false;
    m_heldBack = false;
    m_child.reset();
    return true;
}

const tqFileFind* tqFileFind::Current() const
{
    if (!m_active)
        return nullptr;
    // Goes down the chain of active children, so every getter reports the entry of the deepest
    // search in progress.
    const tqFileFind* level = this;
    while (level->m_child && level->m_child->m_active)
        level = level->m_child.get();
    return level;
}

std::string tqFileFind::GetFileName() const
{
    const tqFileFind* c = Current();
    return c ? std::string(c->m_data.name) : std::string();
}

std::string tqFileFind::GetFilePath() const
{
    const tqFileFind* c = Current();
    return c ? c->m_folderPrefix + c->m_data.name : std::string();
}

std::string tqFileFind::GetFullPath() const
{
    const tqFileFind* c = Current();
    return c ? c->m_fullFolder + c->m_data.name : std::string();
}

std::string tqFileFind::GetFolder() const
{
    const tqFileFind* c = Current();
    return c ? c->m_folderPrefix : std::string();
}

uint32_t tqFileFind::GetAttributes() const
{
    const tqFileFind* c = Current();
    return c ? c->m_data.attrib : 0;
}

uint32_t tqFileFind::GetSize() const
{
    const tqFileFind* c = Current();
    return c ? c->m_data.size : 0;
}

uint32_t tqFileFind::GetCreationTime() const
{
    const tqFileFind* c = Current();
    // The static_cast keeps only 32 bits of the platform time value, as in the other time getters
    // and in GetFileInfo.
    return c ? static_cast<uint32_t>(c->m_data.timeCreate) : 0;
}

uint32_t tqFileFind::GetAccessTime() const
{
    const tqFileFind* c = Current();
    return c ? static_cast<uint32_t>(c->m_data.timeAccess) : 0;
}

uint32_t tqFileFind::GetWriteTime() const
{
    const tqFileFind* c = Current();
    return c ? static_cast<uint32_t>(c->m_data.timeWrite) : 0;
}

bool tqFileFind::IsDirectory() const
{
    return (GetAttributes() & TQ_FILE_ATTR_DIRECTORY) != 0;
}

bool tqFileFind::IsDots() const
{
    // Any folder whose name starts with '.' counts, so "." and ".." and also a folder such as
    // ".git".
    const tqFileFind* c = Current();
    return c && (c->m_data.attrib & TQ_FILE_ATTR_DIRECTORY) != 0 && c->m_data.name[0] == '.';
}

bool tqFileFind::IsFile() const
{
    return Current() != nullptr && !IsDirectory() && !IsDots();
}

bool tqFileFind::IsNormal() const
{
    // Rejects entries with the hidden or system attribute, and dot folders. A plain file whose
    // name starts with '.' passes unless its attributes mark it hidden.
    return Current() != nullptr && (GetAttributes() & (TQ_FILE_ATTR_HIDDEN | TQ_FILE_ATTR_SYSTEM)) == 0 &&
           !IsDots();
}

bool tqFileFind::GetFileInfo(tqFileEntry* entry) const
{
    const tqFileFind* c = Current();
    // Needs both a current entry and an output record. The stored path is the absolute one, copied
    // with tqStrcpy bounded by the size of the path field.
    if (!c || !entry)
        return false;
    entry->attributes = c->m_data.attrib;
    entry->creationTime = static_cast<uint32_t>(c->m_data.timeCreate);
    entry->accessTime = static_cast<uint32_t>(c->m_data.timeAccess);
    entry->writeTime = static_cast<uint32_t>(c->m_data.timeWrite);
    entry->size = c->m_data.size;
    entry->reserved[0] = entry->reserved[1] = 0;
    tqStrcpy(entry->path, sizeof(entry->path), GetFullPath().c_str());
    return true;
}

namespace
{

// Moves into folder for a gathering function; false (stack left balanced) when it cannot.
bool EnterFolder(const std::string& folder)
{
    if (folder.empty())
        return true;
    if (tqFileDir::PushDirectory(folder))
        return true;
    tqFileDir::PopDirectory(); // drop the saved entry: the working folder did not change
    return false;
}

bool LeaveFolder(const std::string& folder)
{
    // Pops only for a non-empty folder, the one case where EnterFolder pushed.
    return folder.empty() || tqFileDir::PopDirectory();
}

} // namespace

int tqGetFileList(const std::string& pattern, std::vector<std::string>* paths,
                  std::vector<tqFileEntry>* entries, bool recursive, const std::string& folder)
{
    if (!EnterFolder(folder))
        return -1;
    int count = 0;
    {
        // The search lives in its own block, so it is destroyed and its find handles released
        // before the working folder is restored.
        tqFileFind find;
        if (find.FindFile(pattern, recursive))
        {
            while (find.FindNextFile())
            {
                // Only plain files count: no folders, dot folders, or hidden or system entries.
                // count grows even when both outputs are null, so a caller can just count.
                if (!find.IsFile() || !find.IsNormal())
                    continue;
                ++count;
                if (paths)
                    paths->push_back(find.GetFilePath());
                if (entries)
                {
                    tqFileEntry e;
                    find.GetFileInfo(&e);
                    entries->push_back(e);
                }
            }
        }
    }
    if (!LeaveFolder(folder))
        return -1;
    return count;
}

int tqGetFolderList(std::vector<std::string>* paths, bool recursive, const std::string& folder)
{
    if (!EnterFolder(folder))
        return -1;
    int count = 0;
    {
        tqFileFind find;
        // "*.*" lists every entry; with recursion, every subfolder whose own walk finds something
        // is walked as well.
        if (find.FindFile("*.*", recursive))
        {
            while (find.FindNextFile())
            {
                if (!find.IsDirectory() || !find.IsNormal())
                    continue;
                ++count;
                if (paths)
                    paths->push_back(find.GetFilePath());
            }
        }
    }
    if (!LeaveFolder(folder))
        return -1;
    return count;
}

int tqGetFileAndFolderList(std::vector<std::string>* filePaths, std::vector<std::string>* folderPaths,
                           bool recursive, const std::string& folder)
{
    if (!EnterFolder(folder))
        return -1;
    int count = 0;
    {
        tqFileFind find;
        if (find.FindFile("*.*", recursive))
        {
            while (find.FindNextFile())
            {
                if (!find.IsNormal())
                    continue;
                ++count;
                // Each entry that passes the filter goes to the folder list or the file list by
                // its directory attribute. A null list skips storing, but the entry is still
                // counted.
                auto* list = find.IsDirectory() ? folderPaths : filePaths;
                if (list)
                    list->push_back(find.GetFilePath());
            }
        }
    }
    if (!LeaveFolder(folder))
        return -1;
    return count;
}
