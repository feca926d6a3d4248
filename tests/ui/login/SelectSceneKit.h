#pragma once

// What the selection screens find ready when the program reaches them, shared by the tests of the
// selection's scene and panel: the sample data written loose into the test's folder and indexed,
// and the engine's device, the world's entity groups, the network and the player data made as the
// program's start-up makes them. The world itself is made by the fixture (UiFixture makes one).

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "actors/CCharacterModelSets.h"
#include "engine/SAIndex.h"
#include "engine/SGraphic.h"
#include "engine/SModelFile.h"
#include "engine/STextureList.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/LaunchOptions.h"
#include "shell/ScreenState.h"
#include "tests/kit/ScopedConnection.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/SelectScene.h"
#include "world/CWorldMgr.h"
#include "world/WorldMgrLife.h"

namespace selectkit
{

using SampleWriter = void (*)(mkdata::DataFolder&);

// The selection map and the character models, and whatever else the test names, written into
// `path`; the index opened over them. Call through ASSERT_NO_FATAL_FAILURE.
inline void LoadSelectData(const std::string& path, std::initializer_list<SampleWriter> more = {})
{
    // The scene and the models are made once per process: making them was most of a test's time.
    static const mkdata::DataFolder scene = []
    {
        mkdata::DataFolder made;
        mkdata::WriteSelectScene(made);
        mkdata::WriteActorModels(made);
        return made;
    }();
    mkdata::DataFolder folder = scene;
    for (SampleWriter write : more)
        write(folder);
    std::string error;
    ASSERT_TRUE(folder.Write(path, mkdata::IndexLayout::Wide64, &error)) << error;
    ASSERT_TRUE(SALoadIndex());
}

// Start-up's share of the selection, opened after the renderer and the world exist and closed
// before they go; the settings the scene tests change come back as they were.
class SelectWorld
{
public:
    testkit::ScopedConnection connection; // first: outlives the members that use it
    void Open()
    {
        saved = {AspectRatio, FrameElapsed, ShadowsOn, WaterReflection, ScreenState, ThreadedLoading};
        // Motions load at once, so a figure is drawable as soon as it is dressed.
        ThreadedLoading = 0;
        SGraphic::GetInstance().SetDevice(TheRenderer.device.get());
        TheWorldMgr->InitEntityGroups();
        TheNetWork = new CNetWork();
        // A player data left by an earlier suite of the same process stays its owner's.
        madePlayerData = ThePlayerData == nullptr;
        if (madePlayerData)
            CreatePlayerData();
    }
    void Close()
    {
        if (TheWorldMgr)
            TheWorldMgr->ClearWorld(true);
        CharacterModels().ClearAll();
        EngineTextureList().ReleaseAll();
        SGraphic::GetInstance().SetDevice(nullptr);
        delete TheNetWork;
        TheNetWork = nullptr;
        if (madePlayerData)
            DestroyPlayerData();
        madePlayerData = false;
        AspectRatio = saved.aspect;
        FrameElapsed = saved.elapsed;
        ShadowsOn = saved.shadows;
        WaterReflection = saved.water;
        ScreenState = saved.state;
        ThreadedLoading = saved.threaded;
        SAFreeIndex();
    }

private:
    struct Saved
    {
        float aspect, elapsed;
        bool shadows, water;
        uint8_t state;
        int32_t threaded;
    } saved{};
    bool madePlayerData = false;
};

} // namespace selectkit
