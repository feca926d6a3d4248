// The message tables: senders built from rows produce the documented payloads, unpackers read them.
#include <gtest/gtest.h>

#include "net/NetMessageNames.h"
#include "net/NetSenders.h"
#include "tests/kit/NetReceiverStub.h"

TEST(MessageTable, NamesComeFromTheRows)
{
    EXPECT_STREQ(NetClientMessageName(0x0003), "Conn_KeepAlive");
    EXPECT_STREQ(NetClientMessageName(0xA106), "Login_Account");
    EXPECT_STREQ(NetServerMessageName(0x0111), "Char_ServerMove");
    EXPECT_EQ(NetServerMessageName(0x1C05), nullptr);
    EXPECT_EQ(NetOp_Skill_Learn, 0x0209);
}
