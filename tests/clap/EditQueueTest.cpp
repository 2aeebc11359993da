// The queue of the editor's edits keeps every gesture whole when it fills up, as a host needs
// each begin to have its end: a gesture that finds no room is dropped as a whole, and one
// that fills the queue keeps room for its end.
#include <gtest/gtest.h>

#include <vector>

#include "EditQueue.h"

namespace ondrel::clap {
namespace {

using Queue = EditQueue<4>;
using Kind = Queue::Kind;

std::vector<Queue::Edit> drained(Queue& queue) {
    std::vector<Queue::Edit> edits;
    queue.drain([&](const Queue::Edit& edit) { edits.push_back(edit); });
    return edits;
}

TEST(EditQueue, HandsOverEditsInOrderAndCountsWhatWaits) {
    Queue queue;
    queue.push(Kind::kBegin, 2);
    queue.push(Kind::kValue, 2, 0.25f);
    queue.push(Kind::kEnd, 2);
    EXPECT_TRUE(queue.isWaiting(2));
    EXPECT_FALSE(queue.isWaiting(1));
    const std::vector<Queue::Edit> edits = drained(queue);
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0].kind, Kind::kBegin);
    EXPECT_EQ(edits[1].kind, Kind::kValue);
    EXPECT_EQ(edits[1].value, 0.25f);
    EXPECT_EQ(edits[2].kind, Kind::kEnd);
    EXPECT_FALSE(queue.isWaiting(2));
    queue.push(Kind::kValue, 4, 1.0f);  // no such parameter
    EXPECT_TRUE(drained(queue).empty());
}

TEST(EditQueue, AFullQueueKeepsEveryGestureBalanced) {
    Queue queue;
    // A long drag that nobody takes: its values stop short of the end, which still arrives.
    queue.push(Kind::kBegin, 0);
    for (int i = 0; i < 5000; ++i) queue.push(Kind::kValue, 0, float(i) / 5000.0f);
    queue.push(Kind::kEnd, 0);
    // A gesture with no room for its value and end is dropped whole.
    queue.push(Kind::kBegin, 1);
    queue.push(Kind::kValue, 1, 0.5f);
    queue.push(Kind::kEnd, 1);

    const std::vector<Queue::Edit> edits = drained(queue);
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front().kind, Kind::kBegin);
    EXPECT_EQ(edits.back().kind, Kind::kEnd);
    for (const Queue::Edit& edit : edits) EXPECT_EQ(edit.position, 0);
    EXPECT_FALSE(queue.isWaiting(0));
    EXPECT_FALSE(queue.isWaiting(1));

    // Once taken, there is room again, and the queue wraps around.
    queue.push(Kind::kBegin, 1);
    queue.push(Kind::kValue, 1, 0.5f);
    queue.push(Kind::kEnd, 1);
    EXPECT_EQ(drained(queue).size(), 3u);
}

}  // namespace
}  // namespace ondrel::clap
