/*
 * Carries out folder operations on top of the platform file-system calls and reports failures
 * through ReportErrorCode. The delete functions enter a folder with PushDirectory, list its
 * entries relative to the working folder and return with PopDirectory. Each Push is thus matched
 * by a Pop, and the recursion of DeleteTree nests on the shared directory stack. The copy
 * functions instead build prefixed paths and never change the working folder. Trees are handled
 * subfolders first, then files, so DeleteTree removes a folder only after emptying it.
 */
#include "corelibs/tqcommon/tqFileDir.h"

#include <deque>

#include "corelibs/tqcommon/tqErrorCode.h"
#include "corelibs/tqcommon/tqFileFind.h"
#include "corelibs/tqcommon/tqPathParts.h"
#include "corelibs/tqcommon/tqString.h"
#include "platform/sys/FileSystem.h"
#include "platform/sys/Process.h"

namespace
{

std::deque<std::string>& DirectoryStack()
{
    static auto* stack = new std::deque<std::string>; // never destroyed: used from static destructors
    return *stack;
}

enum class EntryKind
{
    File,
    Folder
};

// Bare names of the files or the non-dot folders of a folder ("" = the working folder).
std::vector<std::string> ListEntries(const std::string& folderPrefix, EntryKind kind)
{
    std::vector<std::string> names;
    tqFileFind find;
    // A search that cannot start gives an empty list.
    if (!find.FindFile(folderPrefix + "*.*", false))
        return names;
    while (find.FindNextFile())
    {
        if (kind == EntryKind::File ? find.IsFile() : (find.IsDirectory() && !find.IsDots()))
            names.push_back(find.GetFileName());
    }
    return names;
}

} // namespace

bool tqFileDir::DirectoryExists(const std::string& path)
{
    std::string p = path;
    // One trailing slash is dropped so "a/b/" is checked as "a/b"; a lone "/" is kept.
    if (!p.empty() && p.back() == '/' && p.size() > 1)
        p.pop_back();
    platform::FileStat st;
    return platform::Stat(p, &st) && st.isDirectory;
}

bool tqFileDir::ChangeDirectory(const std::string& path)
{
    if (!platform::SetWorkingDir(path))
    {
        ReportErrorCode(TQ_FACILITY_COMMON | TQ_ERR_PATH_NOT_FOUND, "tqFileDir::ChangeDirectory", __FILE__,
                        __LINE__);
        return false;
    }
    return true;
}

// Creates each missing folder along the path, starting from the drive part, or from "." when there
// is none. Example: folders x and y with no drive give "./x", then "./x/y". An existing folder
// returns true at once; a failed step is reported and stops the walk.
bool tqFileDir::MakeDirectory(const std::string& path)
{
    if (DirectoryExists(path))
        return true;
    const tqPathParts parts(path);
    // A drive text that already ends in "/" (the root "/", "//", "C:/") is not doubled.
    std::string q = parts.GetDrive().empty() ? std::string(".") : parts.GetDrive();
    for (int i = 0; i < parts.GetFolderCount(); ++i)
    {
        if (q.empty() || q.back() != '/')
            q += "/";
        q += parts.GetFolder(i);
        if (!DirectoryExists(q) && !platform::MakeDir(q))
        {
            ReportErrorCode(TQ_FACILITY_COMMON | TQ_ERR_CANNOT_MAKE, "tqFileDir::MakeDirectory", __FILE__,
                            __LINE__);
            return false;
        }
    }
    return true;
}

bool tqFileDir::RemoveDirectory(const std::string& path)
{
    std::string p = tqSlashPath(path);
    // Every trailing slash goes, but a lone "/" stays.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return platform::RemoveDir(p);
}

// Removes the files directly in folder and returns how many went. A folder that is missing or
// cannot be entered gives 0, and so does a failed return to the previous working folder.
int tqFileDir::DeleteFiles(const std::string& folder)
{
    const std::string f = tqFolderForm(folder);
    if (!DirectoryExists(f) || !PushDirectory(f))
        return 0;
    int count = 0;
    for (const std::string& name : ListEntries("", EntryKind::File))
        if (platform::RemoveFile(name))
            ++count;
    if (!PopDirectory())
        return 0;
    return count;
}

// The listed names are relative to the folder just entered, so each DeleteTree call pushes again
// from there.
int tqFileDir::DeleteSubfolders(const std::string& folder)
{
    const std::string f = tqFolderForm(folder);
    if (!DirectoryExists(f) || !PushDirectory(f))
        return 0;
    int count = 0;
    // The "/" keeps a folder name with a dot from being taken as a file name in folder form.
    for (const std::string& name : ListEntries("", EntryKind::Folder))
        if (DeleteTree(name + "/"))
            ++count;
    if (!PopDirectory())
        return 0;
    return count;
}

// The result is only that of removing the folder itself; the inner calls' counts are not checked.
bool tqFileDir::DeleteTree(const std::string& folder)
{
    DeleteSubfolders(folder);
    DeleteFiles(folder);
    return RemoveDirectory(folder);
}

// The destination's folder is made first, so a copy into a new tree works.
bool tqFileDir::CopyOneFile(const std::string& destination, const std::string& source)
{
    const std::string folder = tqSplitFolder(destination);
    if (!folder.empty() && !MakeDirectory(folder))
        return false;
    if (!platform::CopyFile(source, destination))
    {
        ReportErrorCode(TQ_FACILITY_COMMON | TQ_ERR_CANNOT_MAKE, "tqFileDir::CopyOneFile", __FILE__,
                        __LINE__);
        return false;
    }
    return true;
}

int tqFileDir::CopyFiles(const std::string& destination, const std::string& source)
{
    const std::string d = tqFolderForm(destination);
    const std::string s = tqFolderForm(source);
    if (!MakeDirectory(d))
        return 0;
    int count = 0;
    for (const std::string& name : ListEntries(s, EntryKind::File))
        if (CopyOneFile(d + name, s + name))
            ++count;
    return count;
}

// Every listed folder is counted whatever its copy does, since CopyTree always returns true.
int tqFileDir::CopySubfolders(const std::string& destination, const std::string& source)
{
    const std::string d = tqFolderForm(destination);
    const std::string s = tqFolderForm(source);
    if (!MakeDirectory(d))
        return 0;
    int count = 0;
    for (const std::string& name : ListEntries(s, EntryKind::Folder))
    {
        CopyTree(d + name + "/", s + name + "/");
        ++count;
    }
    return count;
}

bool tqFileDir::CopyTree(const std::string& destination, const std::string& source)
{
    CopySubfolders(destination, source);
    CopyFiles(destination, source);
    return true;
}

// Records the current folder on the shared stack before changing to path; PopDirectory returns to
// it.
bool tqFileDir::PushDirectory(const std::string& path)
{
    DirectoryStack().push_back(tqGetCurrentDirectory());
    return ChangeDirectory(path);
}

// Returns to the most recently pushed folder; an empty stack is reported as underflow.
bool tqFileDir::PopDirectory()
{
    auto& stack = DirectoryStack();
    if (stack.empty())
    {
        ReportErrorCode(TQ_FACILITY_COMMON | TQ_ERR_UNDERFLOW, "tqFileDir::PopDirectory", __FILE__, __LINE__);
        return false;
    }
    const std::string entry = stack.back();
    stack.pop_back();
    return ChangeDirectory(entry);
}
