#pragma once

#include <string>

// Folder operations. Failures are reported through ReportErrorCode under the function's name.
class tqFileDir
{
public:
    static bool DirectoryExists(const std::string& path);
    static bool ChangeDirectory(const std::string& path);
    static bool MakeDirectory(const std::string& path); // every missing level
    static bool RemoveDirectory(const std::string& path);
    static int DeleteFiles(const std::string& folder);
    static int DeleteSubfolders(const std::string& folder);
    static bool DeleteTree(const std::string& folder);
    // Destination first, as in the copy operations below.
    static bool CopyOneFile(const std::string& destination, const std::string& source);
    static int CopyFiles(const std::string& destination, const std::string& source);
    static int CopySubfolders(const std::string& destination, const std::string& source);
    static bool CopyTree(const std::string& destination, const std::string& source);
    static bool PushDirectory(const std::string& path);
    static bool PopDirectory();
};
