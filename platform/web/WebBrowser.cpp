#include "platform/web/WebBrowser.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/process/ProgramStart.h"

namespace platform
{

namespace
{

constexpr const char* kDefaultOpener = "/usr/bin/xdg-open";
constexpr const char* kPagePrefix = "form-";
constexpr const char* kPageSuffix = ".html";

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The host part right after the scheme: up to the first "/", "?", "#" or ":" (after "]" for an
// IPv6 literal).
std::string HostAfter(const std::string& url, size_t start)
{
    size_t end = start;
    if (end < url.size() && url[end] == '[')
    {
        const size_t close = url.find(']', end);
        return close == std::string::npos ? std::string() : url.substr(start, close + 1 - start);
    }
    while (end < url.size() && url[end] != '/' && url[end] != '?' && url[end] != '#' && url[end] != ':')
        ++end;
    return url.substr(start, end - start);
}

std::string HtmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A dotted IPv4 address of the loopback network 127.0.0.0/8 ("127.0.0.5"), written as four plain
// decimal numbers (no leading zeros, which some resolvers read as octal).
bool IsLoopbackIpv4(const std::string& host)
{
    if (!StartsWith(host, "127."))
        return false;
    int parts = 0;
    size_t i = 0;
    while (i <= host.size())
    {
        const size_t dot = std::min(host.find('.', i), host.size());
        const std::string part = host.substr(i, dot - i);
        if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0') ||
            part.find_first_not_of("0123456789") != std::string::npos || std::stoi(part) > 255)
            return false;
        ++parts;
        i = dot + 1;
    }
    return parts == 4;
}

// An opener started and not yet forgotten: running, or ended and waiting to be asked about.
struct StartedOpener
{
    pid_t pid = 0;
    bool ended = false;
    bool failed = false;
};

// Ended openers kept until they are asked about; the billing page's are never asked about, and a
// viewer hidden before its opener ended no longer asks, so the oldest go beyond this.
constexpr size_t kEndedOpenersKept = 16;

// Main thread only (the viewer and the window's message pump).
std::vector<StartedOpener>& Openers()
{
    static std::vector<StartedOpener> openers;
    return openers;
}

void Reap(StartedOpener& opener)
{
    if (opener.ended)
        return;
    int status = 0;
    const pid_t done = ::waitpid(opener.pid, &status, WNOHANG);
    if (done == 0 || (done < 0 && errno == EINTR))
        return;
    opener.ended = true;
    // One that is no longer our child (done < 0) is not known to have failed.
    opener.failed = done == opener.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void ForgetOldEndedOpeners()
{
    std::vector<StartedOpener>& openers = Openers();
    size_t ended =
        size_t(std::count_if(openers.begin(), openers.end(), [](const StartedOpener& o) { return o.ended; }));
    for (auto it = openers.begin(); it != openers.end() && ended > kEndedOpenersKept;)
    {
        if (it->ended)
        {
            it = openers.erase(it);
            --ended;
        }
        else
            ++it;
    }
}

// The opener's process id, -1 when it is missing or cannot be started.
int64_t StartOpener(const std::string& target)
{
    ReapOpeners();
    const std::string opener = UrlOpener();
    const size_t slash = opener.rfind('/');
    if (opener.empty() || opener[0] != '/' || slash == std::string::npos)
        return -1;
    const std::string folder = slash == 0 ? "/" : opener.substr(0, slash);
    const int64_t pid = StartProgramIn(folder, opener.substr(slash + 1), {target});
    if (pid <= 0)
        return -1;
    std::vector<StartedOpener>& openers = Openers();
    // An ended opener's id may come round again.
    std::erase_if(openers, [pid](const StartedOpener& o) { return o.pid == pid_t(pid); });
    openers.push_back({pid_t(pid)});
    return pid;
}

} // namespace

bool IsOpenableUrl(const std::string& url)
{
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    if (StartsWith(url, "https://"))
        return !HostAfter(url, 8).empty();
    if (!StartsWith(url, "http://"))
        return false;
    const std::string host = HostAfter(url, 7);
    return IsLoopbackIpv4(host) || host == "localhost" || host == "[::1]";
}

std::string UrlOpener()
{
    const char* opener = std::getenv("CLIENT_URL_OPENER");
    return opener && *opener ? opener : kDefaultOpener;
}

bool OpenUrl(const std::string& url)
{
    return IsOpenableUrl(url) && StartOpener(url) > 0;
}

void ReapOpeners()
{
    for (StartedOpener& opener : Openers())
        Reap(opener);
    ForgetOldEndedOpeners();
}

OpenerState OpenerStateOf(int64_t pid)
{
    std::vector<StartedOpener>& openers = Openers();
    const auto it =
        std::find_if(openers.begin(), openers.end(), [pid](const StartedOpener& o) { return o.pid == pid; });
    if (it == openers.end())
        return OpenerState::Opened;
    Reap(*it);
    if (!it->ended)
        return OpenerState::Running;
    const bool failed = it->failed;
    openers.erase(it);
    return failed ? OpenerState::Failed : OpenerState::Opened;
}

std::string AutoSubmitFormPage(const std::string& action, const std::vector<FormField>& fields)
{
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head>\n"
                       "<body onload=\"document.forms[0].submit()\">\n<form method=\"post\" action=\"" +
                       HtmlEscaped(action) + "\" enctype=\"application/x-www-form-urlencoded\">\n";
    for (const auto& [name, value] : fields)
        page += "<input type=\"hidden\" name=\"" + HtmlEscaped(name) + "\" value=\"" + HtmlEscaped(value) +
                "\">\n";
    page += "<noscript><input type=\"submit\" value=\"Continue\"></noscript>\n</form>\n</body></html>\n";
    return page;
}

namespace
{

// The form folder's path, made (owner-only) when `make` is set; empty when it is missing, not a
// folder or not this user's.
std::string FormFolder(bool make)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = runtime && *runtime == '/' ? std::string(runtime) + "/orvane-web"
                                                          : "/tmp/orvane-web-" + std::to_string(::getuid());
    if (make)
        ::mkdir(folder.c_str(), 0700);
    struct stat st
    {
    };
    // A folder someone else made (or a link put in its place) is not ours to write into.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return std::string();
    if ((st.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        return std::string();
    return folder;
}

} // namespace

std::string FormPageFolder()
{
    return FormFolder(true);
}

PostedForm PostForm(const std::string& action, const std::vector<FormField>& fields)
{
    if (!IsOpenableUrl(action))
        return {};
    const std::string folder = FormPageFolder();
    if (folder.empty())
        return {};
    std::string path = folder + "/" + kPagePrefix + "XXXXXX" + kPageSuffix;
    const int fd = ::mkstemps(path.data(), int(std::strlen(kPageSuffix)));
    if (fd < 0)
        return {};
    ::fchmod(fd, 0600);
    const std::string page = AutoSubmitFormPage(action, fields);
    const bool written = ::write(fd, page.data(), page.size()) == ssize_t(page.size());
    ::close(fd);
    const int64_t opener = written ? StartOpener("file://" + path) : -1;
    if (opener <= 0)
    {
        ::unlink(path.c_str());
        return {};
    }
    return {path, opener};
}

void RemoveFormPage(const std::string& path)
{
    const std::string folder = FormFolder(false);
    if (!folder.empty() && path.rfind(folder + "/" + kPagePrefix, 0) == 0 &&
        path.find("/..") == std::string::npos)
        ::unlink(path.c_str());
}

void RemoveStaleFormPages()
{
    const std::string folder = FormFolder(false);
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (StartsWith(name, kPagePrefix) && name.size() > std::strlen(kPageSuffix) &&
            name.compare(name.size() - std::strlen(kPageSuffix), std::string::npos, kPageSuffix) == 0)
            ::unlink((folder + "/" + name).c_str());
    }
    ::closedir(dir);
}

} // namespace platform
