// Web pages in the desktop's browser: which addresses open, the form page as Python's HTML parser
// reads it, and a fake browser (a script named by CLIENT_URL_OPENER) that records what it was
// given.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/web/WebBrowser.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/TempDir.h"

namespace
{

// The fake browser and a private runtime folder for one test; the environment is restored after.
class WebBrowserTest : public ::testing::Test
{
protected:
    // Writing a placeholder file brings the runtime folder into being; it is then made owner-only
    // and named by XDG_RUNTIME_DIR, so form pages land inside this test's own folder.
    void SetUp() override
    {
        // Both variables are saved before anything is set, so TearDown puts back the caller's
        // values, or their absence.
        Save("CLIENT_URL_OPENER", savedOpener);
        Save("XDG_RUNTIME_DIR", savedRuntime);
        dir.Write("runtime/.keep", "");
        ::chmod(dir.File("runtime").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", dir.File("runtime").c_str(), 1);
        // The fake browser appends one line per run, its argument count, a bar and its first
        // argument: a run given the single argument x records "1|x".
        dir.Write("browser.sh",
                  "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + dir.File("opened.txt") + "'\n");
        ::chmod(dir.File("browser.sh").c_str(), 0700);
        ::setenv("CLIENT_URL_OPENER", dir.File("browser.sh").c_str(), 1);
    }
    void TearDown() override
    {
        Restore("CLIENT_URL_OPENER", savedOpener);
        Restore("XDG_RUNTIME_DIR", savedRuntime);
    }
    // An unset variable is saved as the one-byte marker "\x01", so that Restore can tell it apart
    // from a variable set to an empty string.
    static void Save(const char* name, std::string& into)
    {
        const char* v = std::getenv(name);
        into = v ? v : std::string("\x01");
    }
    static void Restore(const char* name, const std::string& value)
    {
        // On the marker the variable is removed rather than set, leaving the environment as it was
        // found.
        if (value == "\x01")
            ::unsetenv(name);
        else
            ::setenv(name, value.c_str(), 1);
    }
    // What the fake browser recorded, waiting up to two seconds for `lines` lines.
    std::string Opened(int lines)
    {
        // Polls 200 times at 10 ms, counting line feeds; the browser runs as a separate process,
        // so its lines may not be written yet.
        for (int i = 0; i < 200; ++i)
        {
            const std::string text = dir.Read("opened.txt");
            int n = 0;
            for (char c : text)
                n += c == '\n';
            if (n >= lines)
                return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // After the wait the text is returned as it stands, so a failing expectation shows what
        // was recorded.
        return dir.Read("opened.txt");
    }

    testkit::TempDir dir;
    std::string savedOpener, savedRuntime;
};

TEST_F(WebBrowserTest, OnlyHttpsAndLoopbackHttpOpen)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://shop.example/cash?id=1", true},
        {"https://shop.example", true},
        {"http://127.0.0.1:8080/login", true},
        {"http://localhost/x", true},
        {"http://[::1]:9/", true},
        {"http://shop.example/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://127.0.0.5:30880/cb_auth.action", true},
        {"http://127.255.1.0/", true},
        {"http://127.0.0.256/", false},
        {"http://127.0.0.01/", false},
        {"http://127.1/", false},
        {"http://127.0.0.1./", false},
        {"http://127..0.1/", false},
        {"http://128.0.0.1/", false},
        {"http://0x7f.0.0.1/", false},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://shop.example/a b", false},
        {"https://shop.example/\n", false},
        {"-https://shop.example", false},
        {"", false},
    };
    for (const auto& [url, openable] : cases)
        EXPECT_EQ(platform::IsOpenableUrl(url), openable) << url;
}

TEST_F(WebBrowserTest, OpensThroughTheOpenerWithOneArgument)
{
    EXPECT_TRUE(platform::OpenUrl("https://billing.example/charge?a=1&b=2"));
    EXPECT_FALSE(platform::OpenUrl("http://billing.example/"));
    // A single recorded line starting "1|" shows the whole address, ampersands included, reached
    // the opener as one argument.
    EXPECT_EQ(Opened(1), "1|https://billing.example/charge?a=1&b=2\n");
    // Without an opener nothing starts.
    ::setenv("CLIENT_URL_OPENER", dir.File("missing").c_str(), 1);
    // An opener path that names no file and one that is relative are both refused, and OpenUrl
    // reports false.
    EXPECT_FALSE(platform::OpenUrl("https://billing.example/"));
    ::setenv("CLIENT_URL_OPENER", "relative/opener", 1);
    EXPECT_FALSE(platform::OpenUrl("https://billing.example/"));
}

TEST_F(WebBrowserTest, FormPageAsAnHtmlParserReadsIt)
{
    // The values hold quotes, angle brackets, an ampersand, an equals sign and an apostrophe, so
    // the page must escape them for a parser to give back the exact strings.
    const std::string page = platform::AutoSubmitFormPage(
        "http://127.0.0.1:9/login?x=1&y=\"2\"", {{"id", "a\"<&=b'>"}, {"chk", "00ff"}, {"empty", ""}});
    dir.Write("page.html", page);
    const std::string script = R"(import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "body":
            print("body", a.get("onload"))
        if tag == "form":
            print("form", a["method"], a["action"], a["enctype"])
        if tag == "input" and a.get("type") == "hidden":
            print("field", repr(a["name"]), repr(a["value"]))
P().feed(open(sys.argv[1], encoding="utf-8").read())
)";
    int status = -1;
    // The script prints only the body's onload, the form's attributes and the hidden fields, so
    // the comparison ignores layout and whitespace.
    const std::string out = testkit::RunPython(dir, "parse.py", script, {dir.File("page.html")}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "body document.forms[0].submit()\n"
                   "form post http://127.0.0.1:9/login?x=1&y=\"2\" application/x-www-form-urlencoded\n"
                   "field 'id' 'a\"<&=b\\'>'\n"
                   "field 'chk' '00ff'\n"
                   "field 'empty' ''\n");
}

TEST_F(WebBrowserTest, PostFormWritesAnOwnerOnlyPageAndOpensIt)
{
    const platform::PostedForm posted = platform::PostForm("https://shop.example/login", {{"id", "me"}});
    const std::string& path = posted.path;
    ASSERT_FALSE(path.empty());
    // PostedForm carries the written page's path and the started opener's process id.
    EXPECT_GT(posted.opener, 0);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(platform::FormPageFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // rfind from position 0 returning 0 checks that the path starts with the runtime folder and
    // the form- prefix.
    EXPECT_EQ(path.rfind(dir.File("runtime/orvane-web/form-"), 0), 0u) << path;
    EXPECT_EQ(Opened(1), "1|file://" + path + "\n");

    // A refused action leaves no page; stale pages go at start.
    EXPECT_EQ(platform::PostForm("http://shop.example/login", {{"id", "me"}}).path, "");
    // The page from the successful post counts as stale here and is removed.
    platform::RemoveStaleFormPages();
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
    // Without an opener no page stays behind.
    ::setenv("CLIENT_URL_OPENER", dir.File("missing").c_str(), 1);
    const platform::PostedForm none = platform::PostForm("https://shop.example/login", {{"id", "me"}});
    EXPECT_EQ(none.path, "");
    // With no opener started, the page is removed as well, and the opener id is -1.
    EXPECT_EQ(none.opener, -1);
    dir.Write("runtime/orvane-web/other.txt", "kept");
    // A file without the form page name in the same folder is left alone.
    platform::RemoveStaleFormPages();
    EXPECT_EQ(dir.Read("runtime/orvane-web/other.txt"), "kept");
}

// The kernel's word: a started process that was waited for is gone; one that ended and was not
// waited for stays as a zombie, which signal 0 still reaches.
bool Gone(int64_t pid)
{
    // Signal 0 sends nothing and only checks that the id still exists; a zombie still answers, so
    // Gone is true only after the child was reaped.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Each opener started is waited for without blocking, by the window pump's ReapOpeners or when its
// state is asked for; its end tells whether a browser started (xdg-open's status: 0 it did, 3 no
// browser tool, 4 the action failed).
TEST_F(WebBrowserTest, StartedOpenersAreWaitedForAndTellHowTheyEnded)
{
    struct Case
    {
        const char* name;
        const char* end;
        platform::OpenerState state;
        bool askedOnly; // reaped by asking, no ReapOpeners
    };
    const Case cases[] = {
        {"a browser took it", "exit 0", platform::OpenerState::Opened, false},
        {"no browser tool", "exit 3", platform::OpenerState::Failed, false},
        {"the action failed, asked each frame", "exit 4", platform::OpenerState::Failed, true},
        {"killed", "kill -9 $$", platform::OpenerState::Failed, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::unlink(dir.File("go").c_str());
        // The go file is removed first so a leftover one cannot end this opener at once; the
        // script waits for it, so Running can be checked before the end is chosen.
        dir.Write("opener.sh",
                  "#!/bin/sh\nwhile [ ! -e '" + dir.File("go") + "' ]; do sleep 0.01; done\n" + c.end + "\n");
        ::chmod(dir.File("opener.sh").c_str(), 0700);
        ::setenv("CLIENT_URL_OPENER", dir.File("opener.sh").c_str(), 1);
        const platform::PostedForm posted = platform::PostForm("https://shop.example/login", {{"id", "me"}});
        ASSERT_GT(posted.opener, 0);
        // A reap while the opener still runs must leave it Running rather than marking it ended.
        platform::ReapOpeners();
        EXPECT_EQ(platform::OpenerStateOf(posted.opener), platform::OpenerState::Running);
        dir.Write("go", "");
        platform::OpenerState state = platform::OpenerState::Running;
        // Up to 500 rounds of 10 ms, five seconds, for the opener to be reaped by whichever path
        // the case uses.
        for (int i = 0; i < 500 && !Gone(posted.opener); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (c.askedOnly)
                state = platform::OpenerStateOf(posted.opener);
            else
                platform::ReapOpeners();
        }
        EXPECT_TRUE(Gone(posted.opener)) << "no finished child left behind";
        // When ReapOpeners did the reaping, the state asked for afterwards must still give the
        // recorded end.
        if (!c.askedOnly)
            state = platform::OpenerStateOf(posted.opener);
        EXPECT_EQ(state, c.state);
        platform::RemoveFormPage(posted.path);
    }
}

} // namespace
