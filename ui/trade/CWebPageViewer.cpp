#include "ui/trade/CWebPageViewer.h"

#include <cstring>

#include "net/handlers/CNetWork.h"
#include "platform/web/WebBrowser.h"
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
} // namespace webshop
} // namespace

CWebPageViewer::CWebPageViewer() : CNpcWindow(webshop::kFrameWidth, webshop::kFrameHeight)
{
    x = FrameX(ScreenWidth);
    y = FrameY(ScreenWidth, ScreenHeight);
    visible = 0;
}

CWebPageViewer::~CWebPageViewer()
{
    RemovePage();
}

int32_t CWebPageViewer::FrameX(int32_t screenWidth)
{
    return screenWidth / 2 - 400;
}

int32_t CWebPageViewer::FrameY(int32_t screenWidth, int32_t screenHeight)
{
    return screenHeight / 2 - (screenWidth == 800 && screenHeight == 600 ? 277 : 307);
}

void CWebPageViewer::Init(int32_t, int32_t)
{
    CNpcWindow::Init(x, y);
    frame.Load("data/interface", "jp_internet.tga", 1024.0f, 1024.0f);
    CreateCloseButton(770, 2);
}

void CWebPageViewer::RemovePage()
{
    if (!pageFile.empty())
        platform::RemoveFormPage(pageFile);
    pageFile.clear();
}

bool CWebPageViewer::Show()
{
    RemovePage();
    const CNetWork* net = TheNetWork;
    const std::string& page = DeploymentCashShopPage();
    if (net && net->CashShopCheck[0] != '\0' && !page.empty())
    {
        const std::string id(
            reinterpret_cast<const char*>(net->AccountId),
            strnlen(reinterpret_cast<const char*>(net->AccountId), webshop::kAccountIdChars));
        pageFile = platform::PostForm(page, {{"id", id}, {"chk", net->CashShopCheck}});
    }
    shown = pageFile.empty() ? 0 : 1;
    visible = shown;
    return shown != 0;
}

void CWebPageViewer::Hide()
{
    RemovePage();
    shown = 0;
    visible = 0;
}

int32_t CWebPageViewer::Process()
{
    if (!shown)
        return 0;
    if (closeButton.Update(x, y))
        return 2;
    const UiMouseState mouse = UiMouse();
    return uihelpers::Contains(*this, mouse.x, mouse.y) ? 1 : 0;
}

void CWebPageViewer::Render()
{
    if (!shown)
        return;
    frame.Draw(float(x), float(y));
    closeButton.Render(x, y);
}
