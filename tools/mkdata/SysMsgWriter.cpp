/*
 * Gathers the system messages: every sysmsg-*.txt source is parsed into one id-to-text map, with
 * later files overriding earlier ids. The map is written out in id order as data/sysmsg-uni.txt,
 * UTF-16LE with a byte order mark.
 */
#include "tools/mkdata/Writers.h"

#include "platform/text/TextCodec.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace mkdata
{

bool ParseSysMsgSource(const std::string& source, std::map<int32_t, std::string>& texts, std::string* error)
{
    size_t lineNo = 0;
    size_t begin = 0;
    while (begin < source.size())
    {
        size_t end = source.find('\n', begin);
        if (end == std::string::npos)
            end = source.size();
        std::string line = source.substr(begin, end - begin);
        begin = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines and // comment lines are skipped.
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line.compare(first, 2, "//") == 0)
            continue;
        // The text spans the first to the last quote, so a line needs at least two quotes.
        size_t quote = line.find('"');
        size_t last = line.rfind('"');
        if (quote == std::string::npos || last == quote)
        {
            if (error)
                *error = "line " + std::to_string(lineNo) + ": no quoted text";
            return false;
        }
        int32_t id = 0;
        try
        {
            // std::stol skips leading blanks and reads the digits before the first quote, so 7, a
            // tab and "Hi" gives 7; with no digits it throws.
            id = static_cast<int32_t>(std::stol(line.substr(0, quote)));
        }
        catch (...)
        {
            if (error)
                *error = "line " + std::to_string(lineNo) + ": no message id";
            return false;
        }
        std::string text;
        for (size_t i = quote + 1; i < last; ++i)
        {
            // A doubled quote inside the text stands for one quote: "a""b" reads as a"b.
            if (line[i] == '"' && i + 1 < last && line[i + 1] == '"')
                ++i;
            text += line[i];
        }
        texts[id] = text;
    }
    return true;
}

std::string EncodeSysMsgFile(const std::map<int32_t, std::string>& utf8Texts)
{
    std::string lines = "// System messages: id, then the text in double quotes\r\n";
    for (const auto& [id, text] : utf8Texts)
    {
        std::string quoted;
        for (char c : text)
        {
            // Quotes are doubled again, undoing the parse.
            if (c == '"')
                quoted += '"';
            quoted += c;
        }
        lines += std::to_string(id) + "\t\"" + quoted + "\"\r\n";
    }
    // Each UTF-16 unit goes out low byte first, after the FF FE mark.
    std::u16string units = platform::text::ToUtf16(lines, platform::text::kCodePageUtf8);
    std::string out = "\xFF\xFE";
    for (char16_t u : units)
    {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

void WriteSystemMessages(DataFolder& folder)
{
    std::map<int32_t, std::string> texts;
    std::vector<std::filesystem::path> sources;
    std::error_code ec;
    // If the folder cannot be listed, ec is set and the loop reads nothing.
    for (const auto& entry : std::filesystem::directory_iterator(SourcesDir(), ec))
    {
        std::string name = entry.path().filename().string();
        if (name.rfind("sysmsg-", 0) == 0 && entry.path().extension() == ".txt")
            sources.push_back(entry.path());
    }
    // Sorted paths fix which file wins a shared id, whatever the listing order.
    std::sort(sources.begin(), sources.end());
    for (const auto& path : sources)
    {
        std::string error;
        if (!ParseSysMsgSource(ReadSource(path.filename().string()), texts, &error))
            throw std::runtime_error(path.filename().string() + ": " + error);
    }
    folder.AddMember("data/sysmsg-uni.txt", EncodeSysMsgFile(texts));
}

} // namespace mkdata
