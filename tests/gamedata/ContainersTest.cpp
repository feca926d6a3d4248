#include "gamedata/CList.h"
#include "gamedata/CMap.h"
#include "gamedata/CVector.h"
#include "gamedata/PlayerDataRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Counts constructions and destructions so tests can see every element destroyed exactly once.
struct Tracked
{
    static inline int alive = 0;
    static inline int destroyed = 0;
    int id;
    explicit Tracked(int i) : id(i) { ++alive; }
    virtual ~Tracked()
    {
        --alive;
        ++destroyed;
    }
};

struct DerivedTracked : Tracked
{
    static inline int derivedDestroyed = 0;
    using Tracked::Tracked;
    ~DerivedTracked() override { ++derivedDestroyed; }
};

class ContainersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Tracked::alive = 0;
        Tracked::destroyed = 0;
        DerivedTracked::derivedDestroyed = 0;
    }
    void TearDown() override { EXPECT_EQ(Tracked::alive, 0); }
};

TEST_F(ContainersTest, ListOwnsItsElementsAndDeletesAtTheCursor)
{
    {
        CList<Tracked> list;
        EXPECT_TRUE(list.AtEnd()); // fresh cursor: cleared
        for (int i = 0; i < 4; ++i)
            list.Add(new Tracked(i));
        list.Add(new DerivedTracked(4));

        // Drop the odd ones inside one walk.
        for (list.First(); !list.AtEnd();)
        {
            if (list.Current()->id % 2)
                list.DeleteCurrent();
            else
                list.Next();
        }
        EXPECT_EQ(list.GetCount(), 3);
        EXPECT_EQ(Tracked::destroyed, 2);

        // At the end DeleteCurrent changes nothing.
        EXPECT_TRUE(list.AtEnd());
        list.DeleteCurrent();
        EXPECT_EQ(list.GetCount(), 3);

        list.First();
        EXPECT_EQ(list.Current()->id, 0);
        list.Next();
        EXPECT_EQ(list.Current()->id, 2);
        list.Next();
        EXPECT_EQ(list.Current()->id, 4);
    }
    // The derived element went through its own destructor.
    EXPECT_EQ(Tracked::destroyed, 5);
    EXPECT_EQ(DerivedTracked::derivedDestroyed, 1);
}

TEST_F(ContainersTest, VectorGetAtMovesTheCursorOnlyInsideTheSlots)
{
    CVector<Tracked> vec;
    vec.Add(new Tracked(10));
    vec.Add(nullptr);
    vec.Add(new Tracked(12));
    EXPECT_EQ(vec.GetCount(), 3); // the null slot counts

    EXPECT_EQ(vec.GetAt(2)->id, 12);
    EXPECT_EQ(vec.Current()->id, 12);
    for (int bad : {3, -1, 1000})
    {
        EXPECT_EQ(vec.GetAt(bad), nullptr);
        ASSERT_NE(vec.Current(), nullptr);
        EXPECT_EQ(vec.Current()->id, 12) << "index " << bad;
    }
    EXPECT_EQ(vec.GetAt(1), nullptr); // a null slot
    EXPECT_EQ(vec.Current(), nullptr);
}

TEST_F(ContainersTest, VectorDeleteAtShiftsTheLaterElementsDown)
{
    CVector<Tracked> vec;
    for (int i = 0; i < 3; ++i)
        vec.Add(new Tracked(i));
    vec.DeleteAt(0);
    ASSERT_EQ(vec.GetCount(), 2);
    EXPECT_EQ(vec.GetAt(0)->id, 1);
    EXPECT_EQ(vec.GetAt(1)->id, 2);
    EXPECT_EQ(Tracked::destroyed, 1);
    vec.DeleteAt(5); // outside: nothing
    vec.DeleteAt(-1);
    EXPECT_EQ(vec.GetCount(), 2);
}

TEST_F(ContainersTest, RemoveAllOnEmptyAndAllNullContainers)
{
    CVector<Tracked> vec;
    vec.RemoveAll();
    EXPECT_EQ(vec.GetCount(), 0);
    vec.Add(nullptr);
    vec.Add(nullptr);
    vec.RemoveAll();
    EXPECT_EQ(vec.GetCount(), 0);
    EXPECT_TRUE(vec.AtEnd());
    CList<Tracked> list;
    list.RemoveAll();
    CMap<uint32_t, Tracked> map;
    map.RemoveAll();
    EXPECT_EQ(Tracked::destroyed, 0);

    // Containers stay usable after RemoveAll.
    vec.Add(new Tracked(1));
    list.Add(new Tracked(2));
    map.Insert(3, new Tracked(3));
    vec.RemoveAll();
    list.RemoveAll();
    map.RemoveAll();
    EXPECT_EQ(Tracked::destroyed, 3);
}

TEST_F(ContainersTest, MapLooksUpByIdAndWalksInKeyOrder)
{
    CMap<uint32_t, Tracked> map;
    for (uint32_t key : {30u, 10u, 20u, 0xFFFFFFFFu})
        EXPECT_TRUE(map.Insert(key, new Tracked(static_cast<int>(key))));

    // A key already present keeps its value; the caller keeps the refused element.
    Tracked refused(99);
    EXPECT_FALSE(map.Insert(10, &refused));
    EXPECT_EQ(map.Lookup(10)->id, 10);

    map.First();
    map.Next(); // cursor on 20
    EXPECT_EQ(map.Lookup(30)->id, 30);
    EXPECT_EQ(map.Current()->id, 20) << "Lookup must not move the cursor";
    EXPECT_EQ(map.Lookup(11), nullptr);
    Tracked* out = nullptr;
    EXPECT_TRUE(map.Lookup(20, out));
    EXPECT_EQ(out->id, 20);

    std::string order;
    for (map.First(); !map.AtEnd(); map.Next())
        order += std::to_string(map.CurrentKey()) + ",";
    EXPECT_EQ(order, "10,20,30,4294967295,");

    map.RemoveKey(12345); // absent: nothing
    EXPECT_EQ(map.GetCount(), 4);
    map.RemoveKey(20);
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_EQ(Tracked::destroyed, 1);

    // DeleteCurrent leaves the cursor on the next pair.
    map.First();
    map.DeleteCurrent();
    EXPECT_EQ(map.CurrentKey(), 30u);
    // Removing the pair under the cursor by key moves the cursor on instead of leaving it dangling.
    map.RemoveKey(30);
    EXPECT_EQ(map.CurrentKey(), 0xFFFFFFFFu);
    EXPECT_EQ(map.GetCount(), 1);
}

TEST_F(ContainersTest, TextKeyedMap)
{
    CMap<std::string, Tracked> cache;
    cache.Insert("b.dds", new Tracked(2));
    cache.Insert("a.dds", new Tracked(1));
    EXPECT_EQ(cache.Lookup("a.dds")->id, 1);
    cache.First();
    EXPECT_EQ(cache.CurrentKey(), "a.dds");
}

TEST_F(ContainersTest, PartyMembersTakeTheirBuffsAlong)
{
    // PARTY_BUFF has no destructor of its own; count through a tracked twin in the same layout
    // of ownership: a record owning a CVector of owned elements.
    struct Member
    {
        CVector<Tracked> buffs;
    };
    {
        CVector<Member> party;
        CMap<uint32_t, Member> union_;
        for (int m = 0; m < 2; ++m)
        {
            auto* a = new Member;
            auto* b = new Member;
            for (int i = 0; i < 3; ++i)
            {
                a->buffs.Add(new Tracked(i));
                b->buffs.Add(new Tracked(i));
            }
            party.Add(a);
            union_.Insert(static_cast<uint32_t>(m), b);
        }
        party.DeleteAt(0);
        union_.RemoveKey(0);
        EXPECT_EQ(Tracked::destroyed, 6);
    }
    EXPECT_EQ(Tracked::destroyed, 12);

    // The real records build and free cleanly (leaks show under the sanitizer build).
    CVector<PARTY_DATA> members;
    auto* member = new PARTY_DATA;
    member->Buffs.Add(new PARTY_BUFF{7, 1, 1000});
    members.Add(member);
    members.DeleteAt(0);
    CList<USER_QUQUE> queue;
    auto* entry = new USER_QUQUE;
    entry->Text = std::make_unique<char[]>(64);
    std::strcpy(entry->Text.get(), "a GM queue line");
    queue.Add(entry);
    queue.First();
    queue.DeleteCurrent();
    EXPECT_EQ(queue.GetCount(), 0);
}

} // namespace
