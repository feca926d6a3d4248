// Every frame the test server sends in a tour of its default scenario (tests/peer/default_tour.py)
// is read to its end by the client's readers with the sample region's feature table: no short
// read and no byte left over. With PEER_FRAMES_LOG set, the frames of that peer log are checked
// instead (the log of a person's run under ./run.sh, say).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "net/PacketReader.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "shell/GlobalDefine.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/Hex.h"
#include "tests/kit/NetReceiverStub.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/TempDir.h"

namespace
{

struct SentFrame
{
    std::string name;
    std::string payload; // opcode first
};

// The "sent" lines of a peer log: sent <session> <opcode> <name> <payload hex>, apart by tabs (the
// log file) or blanks (the test server's echo, which run.sh keeps as testserver.log).
std::vector<SentFrame> SentFrames(const std::string& path)
{
    std::vector<SentFrame> frames;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        std::vector<std::string> parts;
        std::istringstream fields(line);
        for (std::string part; fields >> part;)
            parts.push_back(part);
        if (parts.size() == 5 && parts[0] == "sent")
            frames.push_back({parts[3], testkit::FromHex(parts[4])});
    }
    return frames;
}

// The table readers' receiver: it notes short reads and the opcodes left to the receiver itself.
struct ReadCheck : testkit::NullTollanNet
{
    void PacketError(PacketReader* reader) override { shortRead = shortRead || reader != nullptr; }
    void OnUnhandledPacket(uint16_t opcode, PacketReader& reader) override
    {
        unhandled = true;
        // The receiver reads these itself (the auction, the letters, the server time, the
        // cool-downs, the gem costs).
        owner.OnUnhandledPacket(opcode, reader);
    }
    CNetWork owner;
    bool shortRead = false, unhandled = false;
};

// What is wrong with one frame as the client reads it, or empty.
std::string ReadFault(const SentFrame& frame)
{
    if (frame.payload.size() < 2)
        return "no opcode";
    ReadCheck receiver;
    PacketReader reader(frame.payload.data(), int32_t(frame.payload.size()), &receiver);
    const uint16_t opcode = reader.ReadU16();
    TollanNet_SetReceiver(&receiver);
    TollanNet_Dispatch(opcode, reader);
    TollanNet_SetReceiver(nullptr);
    std::ostringstream fault;
    if (receiver.shortRead)
        fault << "read past its end";
    else if (reader.BytesLeft() != 0)
        fault << reader.BytesLeft() << " bytes left over";
    return fault.str();
}

TEST(PeerFrames, TheDefaultScenarioIsReadToItsEndWithTheSampleFeatures)
{
    testkit::ScopedConnection connection;
    CGlobalDefine sampleFeatures;
    testkit::ScopedFeatureTable features(&sampleFeatures);
    testkit::PlayerDataBuilder player;
    player.AsThePlayerData();

    testkit::TempDir dir;
    std::string log;
    if (const char* given = std::getenv("PEER_FRAMES_LOG"); given && *given)
        log = given;
    else
    {
        log = dir.File("tour.log");
        const std::string tour = (testkit::SourceDir() / "tests" / "peer" / "default_tour.py").string();
        const std::string command = "/usr/bin/python3 '" + tour + "' '" + log + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const std::vector<SentFrame> frames = SentFrames(log);
    ASSERT_GT(frames.size(), 50u) << log;
    std::vector<std::string> faults;
    bool sawExperience = false;
    for (const SentFrame& f : frames)
    {
        sawExperience = sawExperience || f.name == "Char_ExpChange";
        const std::string fault = ReadFault(f);
        if (!fault.empty())
            faults.push_back(f.name + " " + testkit::Hex(f.payload) + ": " + fault);
    }
    EXPECT_TRUE(sawExperience) << "the tour kills the rat";
    EXPECT_EQ(faults, std::vector<std::string>{});
    testkit::ResetConnection();
}

} // namespace
