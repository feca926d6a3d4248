/*
 * Builds an archive as two strings: a data blob made by joining every member's bytes, and an index
 * that describes those members as a folder tree. ArchiveIndexFiles gives each member its running
 * offset into the blob. BuildIndex splits each path below "data/" into a tree of Folder nodes. It
 * then writes a header chosen by the layout, followed by a depth-first dump of that tree.
 */
#include "tools/mkdata/ArchiveWriter.h"

#include "tools/mkdata/ByteWriter.h"
#include <map>
#include <memory>

namespace mkdata
{

namespace
{

// Tree node: child folders are owned by folders and found through byName, while files only points
// into the vector given to BuildIndex, so a node is valid only during that call.
struct Folder
{
    std::string name;
    std::vector<const IndexFile*> files;
    std::vector<std::unique_ptr<Folder>> folders;
    std::map<std::string, Folder*> byName;

    // Returns the existing child or appends a new one, so paths with a common prefix share a node
    // and children keep the order they were first seen in.
    Folder* Child(const std::string& childName)
    {
        auto it = byName.find(childName);
        if (it != byName.end())
            return it->second;
        folders.push_back(std::make_unique<Folder>());
        folders.back()->name = childName;
        byName[childName] = folders.back().get();
        return folders.back().get();
    }
};

// The length prefix counts the terminating NUL, so "abc" writes 4 and then "abc\0".
void PutIndexName(std::string& out, const std::string& name)
{
    PutU32(out, static_cast<uint32_t>(name.size() + 1));
    out += name;
    out.push_back('\0');
}

std::string LastComponent(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes the name, the file count, the file records, the subfolder count, then each subfolder in
// turn; the wide layout stores each offset as its low and then its high 32 bits.
void WriteFolder(std::string& out, const Folder& folder, bool wide)
{
    PutIndexName(out, folder.name);
    PutU32(out, static_cast<uint32_t>(folder.files.size()));
    for (const IndexFile* f : folder.files)
    {
        PutIndexName(out, LastComponent(f->path));
        PutU32(out, static_cast<uint32_t>(f->offset & 0xFFFFFFFFu));
        if (wide)
            PutU32(out, static_cast<uint32_t>(f->offset >> 32));
        PutU32(out, f->size);
        PutU32(out, 0); // trailing value: unused by the reader
    }
    PutU32(out, static_cast<uint32_t>(folder.folders.size()));
    for (const auto& sub : folder.folders)
        WriteFolder(out, *sub, wide);
}

} // namespace

bool BuildIndex(const std::vector<IndexFile>& files, IndexLayout layout, std::string& sah, std::string* error)
{
    auto fail = [&](const std::string& why)
    {
        if (error)
            *error = why;
        return false;
    };
    bool wide = layout == IndexLayout::Wide64;
    Folder root;
    root.name = "data";
    for (const IndexFile& f : files)
    {
        // The root node stands for the "data/" prefix, so parsing starts at index 5.
        if (f.path.compare(0, 5, "data/") != 0)
            return fail("not below data/: " + f.path);
        if (!wide && f.offset > 0xFFFFFFFFull)
            return fail("offset does not fit the 32-bit layout: " + f.path);
        Folder* folder = &root;
        size_t begin = 5;
        // For "data/a/b.txt", "a" becomes a child folder and "b.txt" is filed under it; "data//x"
        // or a trailing slash gives an empty part and fails.
        for (;;)
        {
            size_t slash = f.path.find('/', begin);
            std::string part =
                f.path.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
            if (part.empty() || part.size() > 1023)
                return fail("bad name in: " + f.path);
            if (slash == std::string::npos)
                break;
            folder = folder->Child(part);
            begin = slash + 1;
        }
        folder->files.push_back(&f);
    }

    sah.clear();
    if (wide)
    {
        sah += "SAH";
        PutU32(sah, 1); // format version
        // This is the total number of files, not just those in the root.
        PutU32(sah, static_cast<uint32_t>(files.size()));
        sah.append(40, '\0');
    }
    else
    {
        PutU32(sah, 0);
        PutU32(sah, static_cast<uint32_t>(files.size()));
    }
    WriteFolder(sah, root, wide);
    return true;
}

std::vector<IndexFile> ArchiveIndexFiles(const std::vector<ArchiveMember>& members)
{
    std::vector<IndexFile> files;
    files.reserve(members.size());
    // Offsets add up the sizes in member order to match the joining in BuildArchive; sizes 10 and
    // 5 give offsets 0 and 10.
    uint64_t offset = 0;
    for (const ArchiveMember& m : members)
    {
        files.push_back({m.path, offset, static_cast<uint32_t>(m.bytes.size())});
        offset += m.bytes.size();
    }
    return files;
}

bool BuildArchive(const std::vector<ArchiveMember>& members, IndexLayout layout, std::string& sah,
                  std::string& saf, std::string* error)
{
    const std::vector<IndexFile> files = ArchiveIndexFiles(members);
    saf.clear();
    // The last offset plus the last size is the blob's full length.
    saf.reserve(files.empty() ? 0 : files.back().offset + files.back().size);
    for (const ArchiveMember& m : members)
        saf += m.bytes;
    return BuildIndex(files, layout, sah, error);
}

} // namespace mkdata
