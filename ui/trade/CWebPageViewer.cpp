/*
 * Shows the cash shop page in an 800 x 614 frame near the screen's centre, logging in by posting
 * the account id and the check value as a form. When a web view can be created, it is placed
 * inside the frame and loaded with that post. Its painted frames are then copied into a texture
 * whenever they change. Otherwise each Show writes a form page and starts the desktop browser on
 * it, and Process watches the opener process. Show and Hide reset the opener state, and the form
 * page is removed on a new desktop showing, on Hide and on destruction.
 */
#include "ui/trade/CWebPageViewer.h"

#include <cstring>
#include <utility>

#include "corelibs/tqcommon/tqLogger.h"
#include "net/handlers/CNetWork.h"
#include "platform/web/WebBrowser.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/Deployment.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{
namespace webshop
{
constexpr int32_t kFrameWidth = 800, kFrameHeight = 614;
constexpr size_t kAccountIdChars = 32;
constexpr const char* kFormHeaders = "Content-Type: application/x-www-form-urlencoded\n";
} // namespace webshop
} // namespace

CWebPageViewer::CWebPageViewer() : CNpcWindow(webshop::kFrameWidth, webshop::kFrameHeight)
{
    // The position uses the screen size at construction: 1024 x 768 gives x 112 and y 77.
    x = FrameX(ScreenWidth);
    y = FrameY(ScreenWidth, ScreenHeight);
    visible = 0;
}

CWebPageViewer::~CWebPageViewer()
{
    browser.reset();
    RemovePage();
}

int32_t CWebPageViewer::FrameX(int32_t screenWidth)
{
    return screenWidth / 2 - 400;
}

int32_t CWebPageViewer::FrameY(int32_t screenWidth, int32_t screenHeight)
{
    // 800 x 600 alone subtracts 277, giving y 23; every other size subtracts 307.
    return screenHeight / 2 - (screenWidth == 800 && screenHeight == 600 ? 277 : 307);
}

void CWebPageViewer::Init(int32_t, int32_t)
{
    // The arguments are ignored, and the position from the constructor is used instead.
    CNpcWindow::Init(x, y);
    frame.Load("data/interface", "jp_internet.tga", 1024.0f, 1024.0f);
    CreateCloseButton(770, 2);
    CreateBrowser();
}

void CWebPageViewer::CreateBrowser()
{
    // Without a cash shop there is nothing to show: no engine is started for it.
    if (DeploymentCashShopPage().empty())
        return;
    std::string why;
    browser = platform::WebView::Create(kBrowserWidth, kBrowserHeight, why);
    // On failure browser stays null, and every Show then takes the desktop browser path.
    if (!browser)
    {
        DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                                  "The web shop cannot show inside the game: %s. It opens in the desktop's "
                                  "browser instead.",
                                  why.c_str());
        return;
    }
    browser->SetRefusalReport(
        [](const std::string& what)
        {
            DefaultLogger.PrintReport(TQLOG_WARN, "CreateBrowser", __FILE__, __LINE__,
                                      "The web shop's page: %s.", what.c_str());
        });
    // Placed and logged in here, so the page is already loading before the first Show.
    browser->Place(BrowserX(), BrowserY());
    PostLogIn();
}

bool CWebPageViewer::LogInFields(std::vector<platform::FormField>& fields) const
{
    const CNetWork* net = TheNetWork;
    // Without a network object, a check value or a page there is nothing to post, and callers
    // treat false as failure.
    if (!net || net->CashShopCheck[0] == '\0' || DeploymentCashShopPage().empty())
        return false;
    // The account id is read up to its first null, or as 32 bytes when no null comes sooner.
    const std::string id(reinterpret_cast<const char*>(net->AccountId),
                         strnlen(reinterpret_cast<const char*>(net->AccountId), webshop::kAccountIdChars));
    fields = {{"id", id}, {"chk", net->CashShopCheck}};
    return true;
}

bool CWebPageViewer::PostLogIn()
{
    std::vector<platform::FormField> fields;
    // browser must be non-null here; Load is only called once the fields exist.
    return LogInFields(fields) &&
           browser->Load({"POST", DeploymentCashShopPage(), webshop::kFormHeaders, std::move(fields)});
}

void CWebPageViewer::RemovePage()
{
    if (!pageFile.empty())
        platform::RemoveFormPage(pageFile);
    pageFile.clear();
}

// Once per showing: a failure is told (NoDesktopBrowser) and not tried again until the next.
bool CWebPageViewer::ShowInDesktopBrowser()
{
    // Any page left from an earlier showing is removed before a new one is written.
    RemovePage();
    std::vector<platform::FormField> fields;
    if (!LogInFields(fields))
        return false;
    platform::PostedForm posted = platform::PostForm(DeploymentCashShopPage(), fields);
    pageFile = std::move(posted.path);
    opener = posted.opener;
    if (pageFile.empty())
        DesktopBrowserFailed("the form page cannot be written or the opener cannot be started");
    return !pageFile.empty();
}

void CWebPageViewer::DesktopBrowserFailed(const char* why)
{
    DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                              "The web shop cannot open in the desktop's browser either: %s (opener %s).",
                              why, platform::UrlOpener().c_str());
    noDesktopBrowser = true;
    // Resetting opener stops WatchOpener checking again during this showing.
    opener = -1;
}

// xdg-open ends once a browser took the page, with a failure status where none could start; a
// browser started directly may run on, and is waited for by the window's message pump after the
// viewer hides.
void CWebPageViewer::WatchOpener()
{
    if (opener <= 0)
        return;
    switch (platform::OpenerStateOf(opener))
    {
    case platform::OpenerState::Running:
        return;
    case platform::OpenerState::Failed:
        DesktopBrowserFailed("the opener ended with a failure, no browser started");
        return;
    case platform::OpenerState::Opened:
        opener = -1;
        return;
    }
}

bool CWebPageViewer::Show()
{
    noDesktopBrowser = false;
    opener = -1;
    // A view that has stopped is dropped for good, so every later Show uses the desktop browser.
    if (browser && !browser->IsAlive())
    {
        DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                                  "The web shop's page stopped: %s. The shop opens in the desktop's browser "
                                  "from now on.",
                                  browser->StopReason().c_str());
        browser.reset();
    }
    bool ok = false;
    if (browser)
    {
        ok = PostLogIn();
        browser->Place(BrowserX(), BrowserY());
        // The view is shown only when the login post was started; otherwise the window stays
        // invisible too.
        browser->Show(ok);
    }
    else
        ok = ShowInDesktopBrowser();
    shown = ok ? 1 : 0;
    visible = shown;
    return ok;
}

void CWebPageViewer::Hide()
{
    if (browser)
    {
        // The login is posted again as the view is hidden.
        PostLogIn();
        browser->Show(false);
    }
    RemovePage();
    noDesktopBrowser = false;
    opener = -1;
    shown = 0;
    visible = 0;
}

int32_t CWebPageViewer::Process()
{
    if (!shown)
        return 0;
    WatchOpener();
    if (closeButton.Update(x, y))
        return 2;
    const UiMouseState mouse = UiMouse();
    // Returns 2 on close, 1 while the pointer is over the frame, and 0 otherwise.
    return uihelpers::Contains(*this, mouse.x, mouse.y) ? 1 : 0;
}

// Copies a frame the page painted since the last one drawn into the page's texture.
void CWebPageViewer::UploadPage()
{
    GfxDevice* device = TheRenderer.Device();
    // Nothing is copied unless the view painted a new frame since the last upload.
    if (!browser || browser->FrameSerial() == pageSerial || !device)
        return;
    // The texture is created once, on the first new frame, and kept after that.
    if (!page.texture &&
        GfxFailed(device->CreateTexture(uint32_t(kBrowserWidth), uint32_t(kBrowserHeight), 1, 0,
                                        GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &page.texture)))
        return;
    page.SetSize(float(kBrowserWidth), float(kBrowserHeight));
    GfxLockedRect locked;
    if (GfxFailed(page.texture->LockRect(0, &locked, nullptr, 0)))
        return;
    const std::vector<uint32_t>& pixels = browser->FramePixels();
    // Copied row by row because the locked pitch may be wider than kBrowserWidth * 4 bytes.
    for (int32_t row = 0; row < kBrowserHeight; ++row)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t(row) * locked.pitch,
                    pixels.data() + size_t(row) * size_t(kBrowserWidth), size_t(kBrowserWidth) * 4);
    page.texture->UnlockRect(0);
    // The serial is recorded only after a full copy, so a failed create or lock is retried next
    // frame.
    pageSerial = browser->FrameSerial();
}

void CWebPageViewer::Render()
{
    if (!shown)
        return;
    frame.Draw(float(x), float(y));
    closeButton.Render(x, y);
    // Last: the page lies over the game's drawing as the browser window did, over the foot of the
    // close button's sprite too (its hit area ends above the page).
    if (browser)
    {
        UploadPage();
        page.Draw(float(BrowserX()), float(BrowserY()));
    }
}
