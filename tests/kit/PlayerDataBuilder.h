#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "gamedata/CPlayerData.h"
#include "platform/text/TextCodec.h"

namespace testkit
{

// The player's data record for one test, set up a field group at a time. With AsThePlayerData it
// also stands in for ThePlayerData until the builder goes away, which puts the old one back.
class PlayerDataBuilder
{
public:
    PlayerDataBuilder() : m_data(std::make_unique<CPlayerData>()) {}
    ~PlayerDataBuilder()
    {
        if (m_installed)
            ThePlayerData = m_before;
    }
    PlayerDataBuilder(const PlayerDataBuilder&) = delete;
    PlayerDataBuilder& operator=(const PlayerDataBuilder&) = delete;

    PlayerDataBuilder& AsThePlayerData()
    {
        if (!m_installed)
        {
            m_before = ThePlayerData;
            ThePlayerData = m_data.get();
            m_installed = true;
        }
        return *this;
    }

    PlayerDataBuilder& Character(std::string_view name, uint8_t faction = 0)
    {
        platform::text::CopyToField(m_data->CharacterName, name);
        m_data->Faction = faction;
        return *this;
    }
    PlayerDataBuilder& Money(uint32_t money)
    {
        m_data->Money = money;
        return *this;
    }
    // The built-in guild-house NPC records (by the program's feature table).
    PlayerDataBuilder& GuildHouseNpcs()
    {
        m_data->WriteDefaultGuildHouseNpcs();
        return *this;
    }
    // The level of one of the guild's NPCs (by NPC code; codes not in the list are ignored).
    PlayerDataBuilder& GuildNpcLevel(uint16_t npcCode, uint8_t level)
    {
        for (int i = 0; i < m_data->GuildNpcLevels.GetCount(); ++i)
            if (m_data->GuildNpcLevels.GetAt(i)->NpcCode == npcCode)
                m_data->GuildNpcLevels.GetAt(i)->Level = level;
        return *this;
    }
    // A guild in the ranking (replacing an entry with the same id).
    PlayerDataBuilder& RankedGuild(uint32_t guildId, std::string_view name, uint8_t rankPlace = 31)
    {
        auto* guild = new GUILD_DATA2{};
        guild->GuildId = guildId;
        platform::text::CopyToField(guild->Name, name);
        guild->RankPos = rankPlace;
        m_data->GuildRanking.RemoveKey(guildId);
        m_data->GuildRanking.Insert(guildId, guild);
        return *this;
    }
    // The player's own guild, ranked at a place.
    PlayerDataBuilder& OwnGuild(uint32_t guildId, uint8_t rankPlace)
    {
        m_data->OwnGuildId = guildId;
        return RankedGuild(guildId, "", rankPlace);
    }

    CPlayerData& Data() { return *m_data; }
    CPlayerData* operator->() { return m_data.get(); }

private:
    std::unique_ptr<CPlayerData> m_data;
    CPlayerData* m_before = nullptr;
    bool m_installed = false;
};

} // namespace testkit
