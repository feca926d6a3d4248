/*
 * Pairs the community sheet, chat and guild rank mini window ids with the maker that builds each.
 * The table is handed out as a span over static storage that stays valid for the whole program.
 */
#include "ui/social/SocialWindows.h"

#include "ui/framework/WindowIds.h"
#include "ui/social/CChat.h"
#include "ui/social/CGuildRankMini.h"
#include "ui/social/CSheetGuild.h"

namespace
{

// clang-format off
const WindowCodeRow kSocialWindowRows[] = {
    {WindowSheetGuild, &MakeWindowOf<CSheetGuild>},
    {WindowChat,       &MakeWindowOf<CChat>},
    {RowGuildRankMini, &MakeWindowOf<CGuildRankMini>},
};
// clang-format on

} // namespace

std::span<const WindowCodeRow> SocialWindowRows()
{
    return kSocialWindowRows;
}
