// Joysticks: the bounds of the records the host and the API reach, and the joystick read from the
// system through a scripted source (a normal poll, a lost device, a failed state read).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/input.h"
#include "input_fixture.h"
#include "os/joystick.h"
#include "tdn/input.h"

namespace {

using input_test::InputTest;
using os::JoystickStatus;
using ::testing::ElementsAre;

TEST_F(InputTest, JoystickIndexesAndButtonsOutOfRangeAreRefused) {
    // The host's events reach the 16 records and 32 buttons.
    struct HostRow {
        tdc::u32 joystick, button;
        bool stored;
    };
    // The rows sit on the edges: 15/31 is the last slot that is stored, 16/0 and 0/32 are the
    // first beyond it. 1/4 presses a button that the host may set but the API refuses to read
    // below.
    const HostRow host[] = {{0, 0, true}, {15, 31, true}, {16, 0, false}, {0, 32, false}, {1, 4, true}};
    for (const HostRow& r : host) {
        SCOPED_TRACE(std::to_string(r.joystick) + "/" + std::to_string(r.button));
        EXPECT_EQ(engine.core3d_event_joystick_button_state(0, r.joystick, r.button, 1), r.stored);
        // Moves depend on the joystick index alone. The row 0/32 is refused as a button, yet its
        // move still reaches joystick 0.
        EXPECT_EQ(engine.core3d_event_joystick_move(0, r.joystick, 0.5f, -0.5f), r.joystick < 16);
        EXPECT_EQ(engine.core3d_event_joystick_zmove(0, r.joystick, 0.25f), r.joystick < 16);
        EXPECT_EQ(engine.core3d_joystick_set_initialized_state(r.joystick, 1), r.joystick < 16);
        // The record is indexed only after a stored event, because 16/0 and 0/32 would read past
        // the arrays.
        if (r.stored) {
            EXPECT_EQ(kernel().joysticks[r.joystick].buttons[r.button], 1u);
        }
    }
    EXPECT_FLOAT_EQ(kernel().joysticks[15].z, 0.25f);

    // The API reaches joysticks 0 and 1, and buttons 0 to 3; only joystick 0's button 0 is pressed.
    struct ApiRow {
        tdc::u32 joystick, button;
        bool status, button_state, position;
        tdc::u32 pressed;
    };
    // These rows read what the host loop left behind. 1/3 is in range but was not pressed, so it
    // reads 0. 1/4 was pressed and is refused all the same, while the status and position of
    // joystick 1 stay readable. The largest u32 is -1 in signed form and must not slip under the
    // upper bound.
    const ApiRow api[] = {
        {0, 0, true, true, true, 1},     {1, 3, true, true, true, 0},
        {1, 4, true, false, true, 0},    {2, 0, false, false, false, 0},
        {15, 0, false, false, false, 0}, {0xFFFFFFFFu, 0, false, false, false, 0},
    };
    for (const ApiRow& r : api) {
        SCOPED_TRACE(std::to_string(r.joystick) + "/" + std::to_string(r.button));
        // 7 and 9 are values the loop above did not store, so a refused call that writes its
        // output anyway is caught.
        tdc::u32 state = 7, pressed = 7;
        tdc::f32 xyz[3] = {9, 9, 9};
        EXPECT_EQ(tdn_input_joystick_get_status(r.joystick, &state), r.status);
        EXPECT_EQ(tdn_input_joystick_get_button_state(r.joystick, r.button, &pressed), r.button_state);
        EXPECT_EQ(tdn_input_joystick_get_position(r.joystick, xyz), r.position);
        EXPECT_EQ(state, r.status ? 1u : 7u);
        EXPECT_EQ(pressed, r.button_state ? r.pressed : 7u);
        EXPECT_FLOAT_EQ(xyz[0], r.position ? 0.5f : 9.0f);
        EXPECT_FLOAT_EQ(xyz[2], r.position ? 0.25f : 9.0f);
    }

    EXPECT_EQ(engine.core3d_get_joystick_data(1), &kernel().joysticks[1]);
    // Index 5 lies within the 16 records, yet the facade falls back to record 0 instead of
    // answering null. A caller cannot tell from the pointer that its index was not accepted.
    EXPECT_EQ(engine.core3d_get_joystick_data(5), &kernel().joysticks[0]);
    EXPECT_TRUE(engine.core3d_set_num_joysticks(2));
    EXPECT_EQ(engine.core3d_get_num_joysticks(), 2u);
    EXPECT_EQ(tdn_input_joystick_get_num(), 2u);
    // These two refuse even joystick 0, which the readers above accept.
    EXPECT_FALSE(tdn_input_joystick_initialize(0));
    EXPECT_FALSE(tdn_input_joystick_terminate(0));
}

// Puts a scripted source in place of the system's joysticks, so a test decides what each poll,
// acquire and state read answers and can list the calls made.
class ScriptedJoystick : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        os::set_joystick_source(&source);
    }
    void TearDown() override {
        // The order matters: the device is let go while the scripted source is still installed and
        // the engine still runs. The global pointer is reset next, because source is a member and
        // dies with the fixture. Terminating twice is fine, as it answers true with no device
        // open.
        tdn_input_dxi_joystick_terminate(0);
        os::set_joystick_source(nullptr);
        InputTest::TearDown();
    }
    // Describes one poll: the status it answers, the answers to the acquires that follow a
    // failure, in order, and whether the state read succeeds. Axes and buttons are set on the
    // returned step.
    static os::ScriptedJoystickSource::Step step(JoystickStatus poll,
                                                 std::vector<JoystickStatus> acquires = {},
                                                 bool readable = true) {
        os::ScriptedJoystickSource::Step s;
        s.poll = poll;
        s.acquires = std::move(acquires);
        s.readable = readable;
        return s;
    }
    os::ScriptedJoystickSource source;
};

TEST_F(ScriptedJoystick, APollFillsJoystickZeroWithTheAxesAndTheHighBitsOfTheButtons) {
    ASSERT_TRUE(tdn_input_dxi_joystick_init(id));
    EXPECT_EQ(tdn_input_joystick_get_num(), 1u);
    EXPECT_EQ(kernel().joysticks[0].initialized, 1u);
    EXPECT_THAT(source.calls(), ElementsAre("open", "acquire"));

    os::ScriptedJoystickSource::Step s = step(JoystickStatus::ok);
    s.state.x = 32767;
    s.state.y = -32767;
    s.state.z = 12;
    // A button is pressed when bit 0x80 is set. 0x7F has every other bit set and still reads 0,
    // while 0xFF reads 1.
    s.state.buttons[0] = 0x80;
    s.state.buttons[1] = 0x7F;  // only the high bit counts
    s.state.buttons[31] = 0xFF;
    source.play({s});
    // Drops the open and acquire made by init, so the list below holds the poll's calls only.
    source.clear_calls();
    ASSERT_TRUE(tdn_input_dxi_joystick_poll(0));
    EXPECT_THAT(source.calls(), ElementsAre("poll", "get_state"));
    const tdc::joystick_data& j = kernel().joysticks[0];
    // Exact comparison works because whole numbers of this size fit a float without rounding.
    EXPECT_EQ(j.x, 32767.0f);  // as the device reports them, not scaled
    EXPECT_EQ(j.y, -32767.0f);
    EXPECT_EQ(j.z, 12.0f);
    EXPECT_EQ(j.buttons[0], 1u);
    EXPECT_EQ(j.buttons[1], 0u);
    EXPECT_EQ(j.buttons[31], 1u);
    // Polling fills 32 buttons; the API still reads only the first four.
    tdc::u32 pressed = 0;
    EXPECT_FALSE(tdn_input_joystick_get_button_state(0, 31, &pressed));
    EXPECT_TRUE(tdn_input_joystick_get_button_state(0, 0, &pressed));
    EXPECT_EQ(pressed, 1u);

    // Terminate lets the device go; polling then has nothing to read.
    EXPECT_TRUE(tdn_input_dxi_joystick_terminate(0));
    // The list was not cleared after the poll, so its two calls still come first. The device is
    // unacquired before it is closed.
    EXPECT_THAT(source.calls(), ElementsAre("poll", "get_state", "unacquire", "close"));
    EXPECT_FALSE(tdn_input_dxi_joystick_poll(0));
    // With nothing left to release, terminate still answers true; TearDown relies on this when it
    // runs after the test.
    EXPECT_TRUE(tdn_input_dxi_joystick_terminate(0));
}

TEST_F(ScriptedJoystick, ALostDeviceIsAskedBackAFewTimesAndThePollAnswersTrueWithoutAReading) {
    ASSERT_TRUE(tdn_input_dxi_joystick_init(0));
    os::ScriptedJoystickSource::Step before = step(JoystickStatus::ok);
    // The first poll stores 5. The later polls must leave it there, which shows that none of them
    // took a reading.
    before.state.x = 5;
    // Lost for good: every acquire answers input lost.
    os::ScriptedJoystickSource::Step lost = step(JoystickStatus::input_lost, {JoystickStatus::input_lost});
    // 99 would appear in the record if a poll read the state of a lost device.
    lost.state.x = 99;
    // Lost, back at the second attempt.
    os::ScriptedJoystickSource::Step back =
        step(JoystickStatus::input_lost, {JoystickStatus::input_lost, JoystickStatus::ok});
    // Some other failure, and the device comes back at once.
    os::ScriptedJoystickSource::Step failed = step(JoystickStatus::failed, {JoystickStatus::ok});
    source.play({before, lost, back, failed});
    ASSERT_TRUE(tdn_input_dxi_joystick_poll(0));

    struct Row {
        const char* name;
        size_t acquires;
    };
    // Each poll uses up one step, so the rows must keep the order of the steps played after the
    // first one.
    const Row rows[] = {{"lost for good", tdn::kJoystickAcquireAttempts}, {"back again", 2}, {"failed", 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        source.clear_calls();
        EXPECT_TRUE(tdn_input_dxi_joystick_poll(0));
        // For "back again" the expected list is poll, acquire, acquire. There is no get_state even
        // after the device has come back; a reading has to wait for a later poll.
        std::vector<std::string> expected = {"poll"};
        expected.insert(expected.end(), r.acquires, "acquire");
        EXPECT_EQ(source.calls(), expected);  // no state read
        EXPECT_EQ(kernel().joysticks[0].x, 5.0f);
    }
}

TEST_F(ScriptedJoystick, AFailedStateReadAnswersFalseAndKeepsTheRecord) {
    ASSERT_TRUE(tdn_input_dxi_joystick_init(0));
    kernel().joysticks[0].x = 3.0f;
    // The poll itself succeeds and only the state read fails. This answers false, whereas a lost
    // device answers true, so the two cases can be told apart.
    source.play({step(JoystickStatus::ok, {}, false)});
    EXPECT_FALSE(tdn_input_dxi_joystick_poll(0));
    EXPECT_EQ(kernel().joysticks[0].x, 3.0f);
}

TEST_F(ScriptedJoystick, WithoutAJoystickInitAnswersFalseAndASecondInitReleasesTheFirst) {
    source.set_present(false);
    EXPECT_FALSE(tdn_input_dxi_joystick_init(0));
    EXPECT_EQ(tdn_input_joystick_get_num(), 0u);
    EXPECT_FALSE(tdn_input_dxi_joystick_poll(0));

    source.set_present(true);
    ASSERT_TRUE(tdn_input_dxi_joystick_init(0));
    source.clear_calls();
    ASSERT_TRUE(tdn_input_dxi_joystick_init(0));
    // The second init lets go of the held device before it opens one again, so two are not held at
    // once.
    EXPECT_THAT(source.calls(), ElementsAre("unacquire", "close", "open", "acquire"));
}

TEST(SystemJoystick, WithoutJoystickDevicesThereIsNoJoystick) {
    // On Linux a joystick shows up as /dev/input/js followed by a number. A machine that has one
    // could open it, so the test is skipped there.
    for (int i = 0; i < 32; ++i)
        if (std::filesystem::exists("/dev/input/js" + std::to_string(i)))
            GTEST_SKIP() << "this machine has a joystick";
    // This asks the system's own source, which is why the fixture above has to take its scripted
    // one out again.
    EXPECT_EQ(os::joystick_source().open_first(nullptr), nullptr);
}

}  // namespace
