#pragma once

#include <string>
#include <vector>

// Path texts of the library: "\" and "/" are both separators; every text returned uses "/".
// A folder in folder form has exactly one trailing "/"; the empty folder is "./".

bool tqIsSeparator(char c);
std::string tqSlashPath(const std::string& path);
std::string tqFolderForm(const std::string& path);
// Folder part up to and including the last "/" ("" when none); the name part goes to name.
std::string tqSplitFolder(const std::string& path, std::string* name = nullptr);
std::string tqNamePart(const std::string& path);
std::string tqExtPart(const std::string& path);
std::string tqBaseName(const std::string& path);
std::string tqNumberedPath(const std::string& path, int n);

// A path split into drive, folders (outermost first), name and extension (with its dot).
class tqPathParts
{
public:
    explicit tqPathParts(const std::string& path);

    void Parse(const std::string& path);
    void SetFolders(const std::string& path);

    const std::string& GetDrive() const { return m_drive; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetExt() const { return m_ext; }
    int GetFolderCount() const { return static_cast<int>(m_folders.size()); }
    const std::string& GetFolder(int index) const; // throws std::out_of_range past the count
    std::string GetFolders() const;                // each folder followed by "/"

private:
    std::string m_drive;
    std::vector<std::string> m_folders;
    std::string m_name;
    std::string m_ext;
};
