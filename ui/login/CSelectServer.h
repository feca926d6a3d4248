#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/login/ServerRows.h"

struct SERVER_INFO;

// The server list of the login screen: the game servers the login server sent, with their load or
// state; the player picks one with the mouse or the arrow keys, and on OK the choice is sent, the
// login connection closed and the game server's connection opened and logged in.
class CSelectServer
{
public:
    static constexpr int32_t kVisibleRows = 13;
    static constexpr int32_t kRowSpacing = 22;

    CSelectServer();
    virtual ~CSelectServer();
    CSelectServer(const CSelectServer&) = delete;
    CSelectServer& operator=(const CSelectServer&) = delete;

    // -1 no network object; 0 stay; 1 the game server accepted the login; 2 back to the login
    // window; 3 end the program.
    int32_t Update();
    void Render();
    void SelectRow(int32_t row);

    // The list's origin on the current screen.
    static int32_t OriginX();
    static int32_t OriginY();
    // The list entry a row shows (the SORT_LIST order when it is in use), or -1.
    int32_t EntryOfRow(int32_t row) const;
    // Forgets the selection and the sort state (the list was freed or replaced).
    void ResetSelection();

    CImageQuad background;
    CButton okButton;
    CButton cancelButton;
    int32_t selectedIndex = -1;
    CScrollBar scrollBar;
    int32_t rememberedServerId = -1;
    int32_t sortOrder[serverrows::kMaxSortEntries] = {};
    int32_t sortCount = 0;
    int32_t sortInUse = 0;
    int32_t highlightedRow = -1;

private:
    int32_t EnterServer();
    bool ListChanged();

    // The list last seen, to notice when the network object frees or replaces it.
    const SERVER_INFO* seenList = nullptr;
    int32_t seenCount = 0;
};
