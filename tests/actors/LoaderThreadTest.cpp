// The loader threads of action lists and models: with ThreadedLoading on, a release right after
// the first reference waits for the thread and frees what it loaded; a second reference during a
// read only counts; the main thread sees the parts only after the loaded flag; the action lists'
// one loader thread hands a list not yet begun to a caller that needs it now and makes it wait
// for one begun, reading what is still queued meanwhile. Also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "actors/models/CAniListData.h"
#include "actors/models/CAniListLoader.h"
#include "actors/models/CMonsterData.h"
#include "shell/LaunchOptions.h"
#include "tests/actors/ActorModelKit.h"
#include "tools/mkdata/ImageWriter.h"

namespace
{

using actortest::Py;

class LoaderThreadTest : public actortest::ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        const std::string dds =
            mkdata::EncodeDds(mkdata::SolidImage(4, 4, 0xFF808080), mkdata::DdsFormat::A8R8G8B8, false);
        Serve("data/Character/Elf/elwr_action.ALT", Py("list.ALT"));
        Serve("data/Character/Elf/ANI/anim.ANI", Py("anim.ANI"));
        Serve("Data/Monster/3DC/mesh.3DC", Py("mesh.3DC"));
        Serve("Data/Monster/ANI/anim.ANI", Py("anim.ANI"));
        Serve("Data/Monster/DDS/skin.dds", dds);
        Serve("data/Monster/models.MON", Py("models.MON"));
        CreateRenderer(true);
        ASSERT_EQ(models.Load("data/Monster", "models.MON"), 1);
        ThreadedLoading = 1;
    }
    void TearDown() override
    {
        ThreadedLoading = 1;
        ModelFixture::TearDown();
    }
    // Polls as the frame loop does, for at most ten seconds.
    template <typename Ready> static bool WaitFor(Ready ready)
    {
        for (int i = 0; i < 10000; ++i)
        {
            if (ready())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    CMonsterData models;
};

TEST_F(LoaderThreadTest, AModelLoadsOnItsThreadAndTheMainThreadFinishesIt)
{
    for (int threaded : {1, 0})
    {
        ThreadedLoading = threaded;
        CMonsterModel& model = *models.Model(0);
        model.AddRef();
        EXPECT_EQ(model.effects[0].Path, std::string("data/Effect/mob.EFT"))
            << "loaded on the calling thread";
        ASSERT_TRUE(WaitFor([&] { return model.IsReady(); })) << threaded;
        ASSERT_NE(model.textures[0], nullptr);
        EXPECT_NE(model.textures[0]->texture, nullptr) << "made by the main thread on first sight";
        EXPECT_EQ(model.textures[0]->refs, 1);
        EXPECT_EQ(model.meshes[0]->vertexCount, 4);
        EXPECT_TRUE(model.meshes[0]->indexBuffer) << "buffers made on the main thread";
        EXPECT_NE(model.GetAnimation(0), nullptr);
        model.Release();
        EXPECT_FALSE(model.IsReady());
        EXPECT_EQ(model.meshes[0], nullptr);
    }
}

TEST_F(LoaderThreadTest, AReleaseRightAfterTheFirstReferenceWaitsAndFrees)
{
    for (int round = 0; round < 20; ++round)
    {
        CMonsterModel& model = *models.Model(0);
        model.AddRef();
        model.Release();
        EXPECT_EQ(model.refs, 0);
        EXPECT_FALSE(model.loaderThread.joinable()) << "joined, never detached";
        EXPECT_EQ(model.loaded.load(), 0);
        for (int i = 0; i < kMonsterMeshSlots; ++i)
            EXPECT_EQ(model.meshes[i], nullptr);
        EXPECT_EQ(model.GetAnimation(0), nullptr);
    }
}

TEST_F(LoaderThreadTest, ASecondStartLoadDuringTheReadOnlyCounts)
{
    static std::atomic<int> reads{0};
    reads = 0;
    RaceShadowMeshLoader = [](int32_t, int32_t, int32_t)
    {
        ++reads;
        return true;
    };
    CAniListData list;
    list.race = 1;
    list.sex = 1;
    list.jobGroup = 0;
    list.StartLoad();
    list.StartLoad();
    EXPECT_EQ(list.refs, 2);
    ASSERT_TRUE(WaitFor([&] { return list.IsLoaded() && !list.LoaderBusy(); }));
    EXPECT_EQ(reads.load(), 1) << "no second read";
    EXPECT_EQ(list.count, 3);
    ASSERT_NE(list.GetAnimation(0), nullptr);
    list.Release();
    list.Release();
    list.Release();
    EXPECT_EQ(list.refs, 0);
    EXPECT_TRUE(list.IsLoaded()) << "a release to 0 does not unload";
    // A new first reference after the read ended queues the list again.
    list.StartLoad();
    list.WaitAndClear();
    RaceShadowMeshLoader = nullptr;
    EXPECT_EQ(reads.load(), 2);
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_FALSE(list.LoaderBusy());
}

TEST_F(LoaderThreadTest, APermanentListIsNeitherCountedNorLoaded)
{
    CAniListData list;
    list.permanent = 1;
    list.StartLoad();
    list.Release();
    EXPECT_EQ(list.refs, 0);
    EXPECT_FALSE(list.LoaderBusy());
    ThreadedLoading = 0;
    CAniListData inline_;
    inline_.race = 1;
    inline_.sex = 1;
    inline_.StartLoad();
    EXPECT_TRUE(inline_.IsLoaded()) << "read on the calling thread";
    EXPECT_EQ(inline_.refs, 1);
}

TEST_F(LoaderThreadTest, TheLoaderThreadLoadsTheRaceShadowMeshAfterTheList)
{
    struct Call
    {
        int32_t race = -1, sex = -1, jobGroup = -1;
        std::thread::id thread;
    };
    static Call call;
    call = Call{};
    RaceShadowMeshLoader = [](int32_t race, int32_t sex, int32_t jobGroup)
    {
        call = {race, sex, jobGroup, std::this_thread::get_id()};
        return true;
    };
    CAniListData list;
    list.race = 1;
    list.sex = 1;
    list.jobGroup = 0;
    list.StartLoad();
    list.WaitForLoader();
    RaceShadowMeshLoader = nullptr;
    EXPECT_EQ(call.race, 1);
    EXPECT_EQ(call.sex, 1);
    EXPECT_EQ(call.jobGroup, 0);
    EXPECT_EQ(call.thread, CAniListLoader::Instance().ThreadId()) << "on the loader thread";
    EXPECT_NE(call.thread, std::this_thread::get_id());
    EXPECT_TRUE(list.IsLoaded());
}

// A caller that needs the lists now: each is read exactly once, by the loader thread or (where it
// has not begun the list) by the caller, and no list is left with the loader.
TEST_F(LoaderThreadTest, FinishLoadReadsEachListOnceOnWhicheverThreadComesFirst)
{
    static std::atomic<int> reads{0};
    reads = 0;
    RaceShadowMeshLoader = [](int32_t, int32_t, int32_t)
    {
        ++reads;
        return true;
    };
    CAniListData lists[8];
    for (CAniListData& list : lists)
    {
        list.race = 1;
        list.sex = 1;
        list.StartLoad();
    }
    for (CAniListData& list : lists)
    {
        list.FinishLoad();
        EXPECT_TRUE(list.IsLoaded());
        EXPECT_EQ(list.count, 3);
        EXPECT_FALSE(list.LoaderBusy());
    }
    RaceShadowMeshLoader = nullptr;
    EXPECT_EQ(reads.load(), 8);
}

// The loader thread held inside its first list: the second, still queued, is read by the caller
// that needs it; the first is waited for and not read again.
TEST_F(LoaderThreadTest, FinishLoadTakesAQueuedListAndWaitsForABegunOne)
{
    struct Hold
    {
        std::promise<void> entered;
        std::promise<void> release;
        std::atomic<int> reads{0};
        std::atomic<int> readsHere{0};
        std::thread::id here;
    };
    static Hold* hold = nullptr;
    Hold h;
    h.here = std::this_thread::get_id();
    hold = &h;
    RaceShadowMeshLoader = [](int32_t, int32_t, int32_t)
    {
        if (hold->reads++ == 0)
        {
            hold->entered.set_value();
            hold->release.get_future().wait();
        }
        if (std::this_thread::get_id() == hold->here)
            ++hold->readsHere;
        return true;
    };
    CAniListData first;
    CAniListData second;
    for (CAniListData* list : {&first, &second})
    {
        list->race = 1;
        list->sex = 1;
        list->StartLoad();
    }
    h.entered.get_future().wait();
    EXPECT_TRUE(first.LoaderBusy()) << "begun";
    EXPECT_TRUE(second.LoaderBusy()) << "queued";
    second.FinishLoad();
    EXPECT_TRUE(second.IsLoaded());
    EXPECT_FALSE(second.LoaderBusy());
    EXPECT_EQ(h.readsHere.load(), 1) << "read by the caller";
    EXPECT_TRUE(first.LoaderBusy()) << "still held";
    h.release.set_value();
    first.FinishLoad();
    EXPECT_TRUE(first.IsLoaded());
    EXPECT_FALSE(first.LoaderBusy());
    RaceShadowMeshLoader = nullptr;
    hold = nullptr;
    EXPECT_EQ(h.reads.load(), 2);
    EXPECT_EQ(h.readsHere.load(), 1) << "the first list was read by the loader thread alone";
}

// The loader thread held inside its first list while a caller waits for that list: the caller
// reads the list still queued behind it instead of sleeping, and that read is what lets the first
// list go here; without it the wait would last until the watchdog lets go.
TEST_F(LoaderThreadTest, FinishLoadReadsQueuedListsWhileWaitingForABegunOne)
{
    struct Hold
    {
        std::promise<void> entered;
        std::promise<void> release;
        std::atomic<bool> released{false};
        std::atomic<int> reads{0};
        std::atomic<int> readsHere{0};
        std::thread::id here;
        void Release()
        {
            if (!released.exchange(true))
                release.set_value();
        }
    };
    static Hold* hold = nullptr;
    Hold h;
    h.here = std::this_thread::get_id();
    hold = &h;
    RaceShadowMeshLoader = [](int32_t, int32_t, int32_t)
    {
        if (hold->reads++ == 0)
        {
            hold->entered.set_value();
            hold->release.get_future().wait();
        }
        if (std::this_thread::get_id() == hold->here)
        {
            ++hold->readsHere;
            hold->Release();
        }
        return true;
    };
    CAniListData first;
    CAniListData second;
    for (CAniListData* list : {&first, &second})
    {
        list->race = 1;
        list->sex = 1;
        list->StartLoad();
    }
    h.entered.get_future().wait();
    std::thread watchdog(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            h.Release();
        });
    first.FinishLoad();
    EXPECT_TRUE(first.IsLoaded());
    EXPECT_FALSE(second.LoaderBusy());
    EXPECT_TRUE(second.IsLoaded());
    EXPECT_EQ(h.readsHere.load(), 1) << "the queued list was read by the waiting caller";
    watchdog.join();
    RaceShadowMeshLoader = nullptr;
    hold = nullptr;
    EXPECT_EQ(h.reads.load(), 2);
}

} // namespace
