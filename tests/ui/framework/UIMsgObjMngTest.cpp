/*
 * Tests that CUIMsgObjMng pops in arrival order unless a record is pushed to the front, and that
 * PostUIMsgObj works only while the shared manager exists.
 */
#include <gtest/gtest.h>

#include "ui/framework/CUIMsgObjMng.h"

namespace
{

TEST(UIMsgObjMngTest, FirstInFirstOutWithFrontInsertion)
{
    CUIMsgObjMng queue;
    EXPECT_EQ(queue.Pop(), nullptr);
    // A null record is refused with 0 and nothing is queued.
    EXPECT_EQ(queue.Push(nullptr), 0);
    EXPECT_EQ(queue.Push(MakeUIMsgObj(1, UIMsgLockSlot, 2, 3)), 1);
    EXPECT_EQ(queue.Push(MakeUIMsgObj(1, UIMsgUnlockSlot, 2, 3)), 1);
    // Pushed to the front, it pops first; the records above read 0 for parameters not given.
    EXPECT_EQ(queue.Push(MakeUIMsgObj(5, 9, 1, 2, 3, 4, 5), true), 1);
    std::vector<std::array<int32_t, 7>> got;
    while (std::unique_ptr<CUIMsgObj> r = queue.Pop())
        got.push_back({r->windowId, r->type, r->p1, r->p2, r->p3, r->p4, r->p5});
    EXPECT_EQ(got, (std::vector<std::array<int32_t, 7>>{
                       {5, 9, 1, 2, 3, 4, 5}, {1, 0, 2, 3, 0, 0, 0}, {1, 1, 2, 3, 0, 0, 0}}));
}

TEST(UIMsgObjMngTest, ProcessQueueLivesFromCreateToDelete)
{
    // Before CreateUIMsgObjMng there is no manager, so posting returns 0.
    EXPECT_EQ(PostUIMsgObj(1, 0), 0);
    ASSERT_TRUE(CreateUIMsgObjMng());
    EXPECT_EQ(PostUIMsgObj(1, 0, 4, 5), 1);
    EXPECT_EQ(UIMsgObjMng()->Size(), 1u);
    DeleteUIMsgObjMng(); // takes the waiting record with it
    EXPECT_EQ(UIMsgObjMng(), nullptr);
}

} // namespace
