// The network-message queue: first in, first out, taken by index, copied cut and terminated, and
// told to scripts as at most 255 characters.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shared_data_fixture.h"
#include "tdn/thread_utils.h"

namespace {

using shared_data_test::SharedDataTest;
using NetworkMessagesTest = SharedDataTest;

// A plain TEST without the fixture, so this case starts no engine; the assertion makes sure that
// none is left running.
TEST(NetworkMessagesWithoutKernel, EveryCallAnswersFalse) {
    ASSERT_EQ(tdn::engine_kernel(), nullptr);
    char buffer[8];
    // 7 marks the variable: the failed pop still writes a length of 0.
    unsigned long long n = 7;
    EXPECT_FALSE(tdn_utils_network_messages_push("a"));
    EXPECT_FALSE(tdn_utils_network_messages_pop(buffer, sizeof(buffer), &n));
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(tdn_utils_network_messages_get_num_(&n));
    EXPECT_FALSE(tdn_utils_network_messages_get_by_index(0, buffer, sizeof(buffer), &n));
    EXPECT_FALSE(tdn_utils_network_messages_clear());
}

TEST_F(NetworkMessagesTest, FirstInFirstOut) {
    ASSERT_TRUE(tdn_utils_network_messages_push("a"));
    ASSERT_TRUE(tdn_utils_network_messages_push("bc"));
    // Refused and not queued, as the count of 2 below shows.
    EXPECT_FALSE(tdn_utils_network_messages_push(nullptr));
    unsigned long long count = 0;
    ASSERT_TRUE(tdn_utils_network_messages_get_num_(&count));
    EXPECT_EQ(count, 2u);
    EXPECT_TRUE(tdn_utils_network_messages_get_num_(nullptr));
    char buffer[16];
    unsigned long long length = 0;
    ASSERT_TRUE(tdn_utils_network_messages_pop(buffer, sizeof(buffer), &length));
    EXPECT_STREQ(buffer, "a");
    EXPECT_EQ(length, 1u);
    ASSERT_TRUE(tdn_utils_network_messages_pop(buffer, sizeof(buffer), nullptr));
    EXPECT_STREQ(buffer, "bc");
    // The 9 is overwritten with 0 even though the empty queue makes the call fail, so a caller
    // can't mistake an old length for a new one.
    length = 9;
    EXPECT_FALSE(tdn_utils_network_messages_pop(buffer, sizeof(buffer), &length));
    EXPECT_EQ(length, 0u);

    // Scripts take the same queue.
    ASSERT_TRUE(tdn_utils_network_messages_push("from the host"));
    EXPECT_EQ(eval("local n, t = td_utils.network_message_pop() return n .. ':' .. t"), "13:from the host");
    // An empty queue gives a script 0 and an empty text rather than nil, which the concatenation
    // could not take.
    EXPECT_EQ(eval("local n, t = td_utils.network_message_pop() return n .. ':' .. t"), "0:");
}

TEST_F(NetworkMessagesTest, TakenByIndexTheOthersMoveUp) {
    for (const char* m : {"first", "second", "third"}) ASSERT_TRUE(tdn_utils_network_messages_push(m));
    char buffer[16];
    unsigned long long length = 0;
    // Taking index 1 of first, second, third leaves first, third: index 2 is then out of range and
    // index 1 holds third.
    ASSERT_TRUE(tdn_utils_network_messages_get_by_index(1, buffer, sizeof(buffer), &length));
    EXPECT_STREQ(buffer, "second");
    EXPECT_EQ(length, 6u);
    EXPECT_FALSE(tdn_utils_network_messages_get_by_index(2, buffer, sizeof(buffer), &length));
    ASSERT_TRUE(tdn_utils_network_messages_get_by_index(1, buffer, sizeof(buffer), &length));
    EXPECT_STREQ(buffer, "third");
    ASSERT_TRUE(tdn_utils_network_messages_get_by_index(0, buffer, sizeof(buffer), &length));
    EXPECT_STREQ(buffer, "first");
    EXPECT_FALSE(tdn_utils_network_messages_get_by_index(0, buffer, sizeof(buffer), &length));
    // One message is queued so that the next call fails for its index and not for an empty queue.
    ASSERT_TRUE(tdn_utils_network_messages_push("x"));
    EXPECT_FALSE(tdn_utils_network_messages_get_by_index(~0ull, buffer, sizeof(buffer), &length));
    ASSERT_TRUE(tdn_utils_network_messages_clear());
    unsigned long long count = 9;
    ASSERT_TRUE(tdn_utils_network_messages_get_num_(&count));
    EXPECT_EQ(count, 0u);
}

// A buffer of len bytes takes len − 1 characters and a zero; the message goes all the same, and
// the cut is traced with both lengths.
TEST_F(NetworkMessagesTest, ALongMessageIsCutTerminatedAndStillTaken) {
    ASSERT_TRUE(tdn_utils_network_messages_push("bcdef"));
    ASSERT_TRUE(tdn_utils_network_messages_push("next"));
    char buffer[4];
    std::memset(buffer, '#', sizeof(buffer));
    unsigned long long length = 0;
    test_fakes::CapturedTraces traces;
    // The call is told of 2 bytes although the buffer has 4, so the # in the third byte shows that
    // nothing was written past the given size. The reported length is that of the cut text, 1, not
    // 5.
    ASSERT_TRUE(tdn_utils_network_messages_pop(buffer, 2, &length));
    EXPECT_EQ(std::string(buffer, 3), std::string("b\0#", 3));
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(traces.count("a message of 5 characters was cut to the 1 that a buffer of 2 bytes holds"), 1)
        << traces.all();

    // A null buffer or one of no bytes takes nothing.
    EXPECT_FALSE(tdn_utils_network_messages_pop(nullptr, 8, &length));
    EXPECT_FALSE(tdn_utils_network_messages_pop(buffer, 0, &length));
    EXPECT_FALSE(tdn_utils_network_messages_get_by_index(0, nullptr, 8, &length));
    std::memset(buffer, '#', sizeof(buffer));
    // The three refused calls left the message next in the queue; of its four characters the last
    // gives way to the terminator in 4 bytes.
    ASSERT_TRUE(tdn_utils_network_messages_pop(buffer, sizeof(buffer), &length));
    EXPECT_STREQ(buffer, "nex");

    ASSERT_TRUE(tdn_utils_network_messages_push(std::string(300, 'm').c_str()));
    EXPECT_EQ(eval("local n, t = td_utils.network_message_pop() return n .. ':' .. #t"), "255:255");
    // The 45 characters cut from the 300 are gone: the queue is empty, not left with a remainder.
    EXPECT_EQ(eval("local n, t = td_utils.network_message_pop() return n .. ':' .. #t"), "0:0");
}

}  // namespace
