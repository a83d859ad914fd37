// The 20 exports of the audio family against the recording fake: which load the plugin and which
// read the cache only, the paths, bytes and records the creators hand over, and what each answers.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "audio_fixture.h"
#include "tdc/sqlite3db.h"

namespace {

using audio_test::EngineTest;
using audio_test::FakeTest;

// Calls the tdn_audio exports on a fake plugin that records its calls as text, and compares that
// text, the load count and the written ids with what is expected. The table of rows below serves
// two tests: one runs it before a creator has loaded the plugin, the other afterwards. The script
// decides what the fake answers, so a test sets its answers before the export that needs them. The
// creator tests then go through the refusals that come before and after loading. One test swaps
// the fake for a plugin that copies the record it is given, because the recorded text shows that
// record merely as ptr.
struct Cached {
    const char* name;
    std::function<bool()> call;
    const char* call_made;  // the plugin call once it is loaded, "FMOD." taken off
};

// The rows use sound 3, and instance 77 where a handle is taken, so the expected text is fixed. An
// output pointer that reaches the plugin shows up in it as {0}.
const std::vector<Cached>& cached_exports() {
    // The outputs are static because the table is built once and its lambdas run in later tests; a
    // static local also needs no capture.
    static unsigned long long handle = 0;
    static unsigned int ms = 0;
    static float volume = 0;
    static unsigned long long count = 0;
    static const std::vector<Cached> rows = {
        {"update", [] { return tdn_audio_update(); }, "update"},
        {"update_audio_data_params",
         [] { return tdn_audio_sound_update_audio_data_params(3, 1, 2, 3, 4, 5, 6, 7, 8); },
         "sound_get_audio_data 3"},
        {"kill", [] { return tdn_audio_sound_kill(3); }, "sound_kill 3"},
        {"get_open_state",
         [] {
             int state = 0;
             return tdn_audio_sound_get_open_state(3, &state, &ms);
         },
         "sound_get_open_state 3 {0}"},
        {"play", [] { return tdn_audio_sound_play(3, &handle); }, "sound_play 3 {0}"},
        {"is_playing",
         [] {
             // The plugin gets no pointer for this one: its bool is the answer, and the export
             // writes it into playing. That is why the expected text ends at the handle.
             bool playing = false;
             return tdn_audio_sound_is_playing(3, &playing, 77);
         },
         "sound_is_playing 3 77"},
        {"set_loop_state", [] { return tdn_audio_sound_set_loop_state(3, true); },
         "sound_set_loop_state 3 true"},
        {"set_volume", [] { return tdn_audio_sound_set_volume(3, 0.5f, 77); }, "sound_set_volume 3 0.5 77"},
        {"get_volume", [] { return tdn_audio_sound_get_volume(3, &volume, 77); },
         "sound_get_volume 3 {0} 77"},
        {"set_paused", [] { return tdn_audio_sound_set_paused(3, true, 77); }, "sound_set_paused 3 true 77"},
        {"get_duration_ms", [] { return tdn_audio_sound_get_duration_ms(3, &ms); },
         "sound_get_duration_ms 3 {0}"},
        {"get_position_ms", [] { return tdn_audio_sound_get_position_ms(3, &ms, 77); },
         "sound_get_position_ms 3 {0} 77"},
        {"spectrum_read", [] { return tdn_audio_sound_spectrum_read(3, 77, "rect"); },
         "sound_spectrum_read 3 77 \"rect\""},
        {"spectrum_get_num_values", [] { return tdn_audio_sound_spectrum_get_num_values(3, &count, 77); },
         "sound_spectrum_get_num_values 3 {0} 77"},
        {"spectrum_get_value", [] { return tdn_audio_sound_spectrum_get_value(3, 5, &volume, 77); },
         "sound_spectrum_get_value 3 5 {0} 77"},
    };
    return rows;
}

TEST_F(FakeTest, CachedExportsAnswerFalseAndLoadNothingBeforeACreator) {
    for (const Cached& e : cached_exports()) {
        EXPECT_FALSE(e.call()) << e.name;
        // Checked inside the loop, so an export that loads the plugin is reported by name.
        EXPECT_EQ(loads, 0) << e.name;
    }
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(warned("the FMOD plugin is not loaded"));
}

TEST_F(FakeTest, CachedExportsForwardOnceACreatorLoadedThePlugin) {
    // An id above zero makes the creator answer true, which the ASSERT below needs before the
    // table can be tried on a loaded plugin.
    script.answer("sound_create", {4});
    int id = 0;
    ASSERT_TRUE(tdn_audio_sound_create("a.wav", 1, 0, &id));
    EXPECT_EQ(loads, 1);
    for (const Cached& e : cached_exports()) {
        // The result is left out here, since the rows differ in what they answer; this loop
        // compares just the call that arrives at the plugin.
        e.call();
        EXPECT_EQ(last_call(), e.call_made) << e.name;
    }
    // The plugin's bool comes back where the family answers it, and true where it does not.
    script.answer("sound_play", {1});
    unsigned long long handle = 0;
    EXPECT_TRUE(tdn_audio_sound_play(3, &handle));
    // The same call with the opposite answer shows that the bool really comes from the plugin.
    script.answer("sound_play", {0});
    EXPECT_FALSE(tdn_audio_sound_play(3, &handle));
    EXPECT_TRUE(tdn_audio_sound_kill(3));
    // Starts as true, so the false expected below must have been written by the export.
    bool playing = true;
    EXPECT_TRUE(tdn_audio_sound_is_playing(3, &playing, 1));
    EXPECT_FALSE(playing);
    EXPECT_FALSE(tdn_audio_sound_is_playing(3, nullptr, 1));
    EXPECT_EQ(last_call(), "sound_is_playing 3 1");
    // The plugin returns the state and fills in the value. The export passes on both and still
    // answers true for a negative state such as -7.
    script.answer("sound_get_open_state", {-7});
    script.outputs("sound_get_open_state", {55});
    int state = 0;
    unsigned int value = 0;
    EXPECT_TRUE(tdn_audio_sound_get_open_state(3, &state, &value));
    EXPECT_EQ(state, -7);
    EXPECT_EQ(value, 55u);
    EXPECT_FALSE(tdn_audio_sound_get_open_state(3, nullptr, &value));
    EXPECT_EQ(loads, 1);
}

// The second argument says whether the name is used as it stands (1) or joined to the demo
// directory (0). The third is the streaming flag, where any of the non-zero values tried, 5 and
// -1, reaches the plugin as true.
TEST_F(FakeTest, AFileIsTheDemoDirectoryJoinedWithItsNameUnlessAbsolute) {
    ASSERT_TRUE(engine.set_demo_dir("/demos/d1/"));
    script.answer("sound_create", {2});
    int id = 0;
    EXPECT_TRUE(tdn_audio_sound_create("tone.wav", 0, 0, &id));
    EXPECT_EQ(last_call(), "sound_create \"/demos/d1/tone.wav\" false");
    EXPECT_TRUE(tdn_audio_sound_create("tone.wav", 1, 5, &id));
    EXPECT_EQ(last_call(), "sound_create \"tone.wav\" true");
    // The directory's separator is added when it has none.
    ASSERT_TRUE(engine.set_demo_dir("/demos/d2"));
    EXPECT_TRUE(tdn_audio_sound_create("tone.wav", 0, -1, &id));
    EXPECT_EQ(last_call(), "sound_create \"/demos/d2/tone.wav\" true");
    EXPECT_EQ(id, 2);
}

TEST_F(FakeTest, ACreatorWritesWhatThePluginMadeAndAnswersTrueOnlyAboveZero) {
    struct Case {
        double made;
        bool answer;
    };
    // Zero and a negative id both count as failure, yet are still written to the caller: with -3
    // the export answers false and id becomes -3.
    const Case cases[] = {{0, false}, {-3, false}, {7, true}};
    unsigned char bytes[4] = {1, 2, 3, 4};
    for (const Case& c : cases) {
        script.answer("sound_create", {c.made});
        script.answer("sound_create_from_buffer", {c.made});
        script.answer("sound_create_v2", {c.made});
        // 99 is none of the scripted answers, so a creator that left id alone would fail the
        // comparison. It is set again before each creator for the same reason.
        int id = 99;
        EXPECT_EQ(tdn_audio_sound_create("a", 1, 0, &id), c.answer);
        EXPECT_EQ(id, c.made);
        id = 99;
        EXPECT_EQ(tdn_audio_sound_create_from_buffer(bytes, 4, 0, &id), c.answer);
        EXPECT_EQ(id, c.made);
        id = 99;
        EXPECT_EQ(tdn_audio_sound_create_v2(1, 2, 3, 4, 5, 6, 7, 8, &id), c.answer);
        EXPECT_EQ(id, c.made);
    }
    EXPECT_EQ(last_call(), "sound_create_v2 ptr");
}

// The path and zip creators check their pointers before loading, so the load count is still 0
// after four refusals. The buffer creator loads first and checks afterwards, which moves the count
// to 1.
TEST_F(FakeTest, NullNamesAndIdsAreRefusedAndOnlyTheLaterChecksLoad) {
    int id = 0;
    unsigned char bytes[1] = {0};
    EXPECT_FALSE(tdn_audio_sound_create(nullptr, 0, 0, &id));
    EXPECT_FALSE(tdn_audio_sound_create("a", 0, 0, nullptr));
    EXPECT_FALSE(tdn_audio_sound_create_from_zip(nullptr, nullptr, 0, &id));
    EXPECT_FALSE(tdn_audio_sound_create_from_zip(nullptr, "a", 0, nullptr));
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(tdn_audio_sound_create_from_buffer(nullptr, 1, 0, &id));
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(tdn_audio_sound_create_from_buffer(bytes, 0, 0, &id));
    EXPECT_FALSE(tdn_audio_sound_create_from_buffer(bytes, 1, 0, nullptr));
    EXPECT_FALSE(tdn_audio_sound_create_from_sqlite3_blob(1, 0, 0, nullptr));
    EXPECT_FALSE(tdn_audio_sound_create_v2(1, 2, 3, 4, 5, 6, 7, 8, nullptr));
    // Loading makes calls of its own, so the list is searched for creators and not expected to be
    // empty.
    for (const std::string& c : calls()) EXPECT_EQ(c.find("sound_create"), std::string::npos) << c;
}

TEST_F(FakeTest, AMissingZipEntryLoadsThePluginAndCallsNoCreator) {
    int id = 5;
    EXPECT_FALSE(tdn_audio_sound_create_from_zip(nullptr, "missing.wav", 0, &id));
    EXPECT_FALSE(tdn_audio_sound_create_from_zip("/nowhere/none.zip", "missing.wav", 0, &id));
    // An entry without bytes is none either.
    const std::filesystem::path dir = audio_test::scratch_dir();
    // Opening and closing the stream leaves a file of zero bytes, which becomes an entry that
    // exists but has no content.
    std::ofstream(dir / "empty.wav").close();
    // Zipping from inside the directory stores the entry as plain empty.wav, the name asked for
    // below.
    ASSERT_EQ(std::system(("cd '" + dir.string() + "' && " TDN_ZIP " -q sounds.zip empty.wav").c_str()), 0);
    EXPECT_FALSE(tdn_audio_sound_create_from_zip((dir / "sounds.zip").c_str(), "empty.wav", 0, &id));
    EXPECT_EQ(loads, 1);
    EXPECT_NE(slot(), nullptr);
    for (const std::string& c : calls()) EXPECT_EQ(c.find("sound_create"), std::string::npos) << c;
    // A refusal before the plugin's creator is called leaves the caller's id as it was. When the
    // plugin itself answers 0, that 0 is written instead.
    EXPECT_EQ(id, 5);
}

TEST_F(FakeTest, AnEmptyOrNullBlobAnswersFalseAndABlobIsHandedOverWhole) {
    const std::string path = (audio_test::scratch_dir() / "blobs.db").string();
    tdc::i32 db = 0;
    ASSERT_EQ(tdc::sqlite3db::open_v1(path.c_str(), &db), SQLITE_OK);
    ASSERT_NE(db, 0);
    ASSERT_EQ(tdc::sqlite3db::prepare(db, "CREATE TABLE t (a BLOB, b BLOB, c BLOB)"), SQLITE_OK);
    tdc::sqlite3db::step(db);
    // One row covers three cases: an empty blob in column 0, NULL in column 1 and four bytes in
    // column 2.
    ASSERT_EQ(tdc::sqlite3db::prepare(db, "INSERT INTO t VALUES (X'', NULL, X'01020304')"), SQLITE_OK);
    tdc::sqlite3db::step(db);
    ASSERT_EQ(tdc::sqlite3db::prepare(db, "SELECT a, b, c FROM t"), SQLITE_OK);
    // The export reads a column of the row the statement stands on, so the SELECT must have been
    // stepped to its row first.
    ASSERT_EQ(tdc::sqlite3db::step(db), SQLITE_ROW);
    script.answer("sound_create_from_buffer", {6});
    int id = 0;
    EXPECT_FALSE(tdn_audio_sound_create_from_sqlite3_blob(db, 0, 0, &id));
    EXPECT_FALSE(tdn_audio_sound_create_from_sqlite3_blob(db, 1, 0, &id));
    // The row has columns 0 to 2, so 9 is out of range; the next call gives a database number that
    // was not opened here.
    EXPECT_FALSE(tdn_audio_sound_create_from_sqlite3_blob(db, 9, 0, &id));
    EXPECT_FALSE(tdn_audio_sound_create_from_sqlite3_blob(db + 100, 2, 0, &id));
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(calls().size() == 2) << "init and start only";
    // Column 2 holds four bytes, so the recorded size is 4, and the flag 3 arrives as true.
    EXPECT_TRUE(tdn_audio_sound_create_from_sqlite3_blob(db, 2, 3, &id));
    EXPECT_EQ(last_call(), "sound_create_from_buffer {} 4 true");
    EXPECT_EQ(id, 6);
    tdc::sqlite3db::close(db);
}

// Captures the record that sound_create_v2 is given.
class CapturingAudio : public tdc::FmodPlugin {
public:
    // The target is not owned and must be alive whenever sound_create_v2 runs.
    explicit CapturingAudio(tdc::AudioData* into) : into_(into) {}
    int sound_create_v2(const tdc::AudioData* data) override {
        // Copied during the call, so the test does not depend on how long the caller's record
        // lives.
        into_->copy_from(*data);
        // Any id above zero would do; the export then answers true.
        return 1;
    }

private:
    tdc::AudioData* into_;
};

// Copies the record out as 32-bit words, so fields without a check of their own, the reserved ones
// included, are compared too. The record must be exactly kFieldCount words long, or the copy would
// not match the vector.
std::vector<tdc::u32> words(const tdc::AudioData& d) {
    std::vector<tdc::u32> w(tdc::AudioData::kFieldCount);
    std::memcpy(w.data(), &d, sizeof d);
    return w;
}

// Gives the float's bit pattern, not its value converted to an integer: 1.5f becomes 0x3FC00000.
tdc::u32 bits(float f) {
    tdc::u32 b = 0;
    std::memcpy(&b, &f, 4);
    return b;
}

TEST_F(EngineTest, TheEightValuesLandAtTheirFieldsAndTheOthersStayAsConstructed) {
    tdc::AudioData captured;
    tdc::PluginFiles::add("capture.so", [&] { return new CapturingAudio(&captured); });
    ASSERT_TRUE(engine.register_plugin_filename("FMOD", "capture.so"));
    int id = 0;
    // The eight arguments all differ, so two fields swapped on the way would show.
    ASSERT_TRUE(tdn_audio_sound_create_v2(11, 12, 13, 14, 15, 16, 1.5f, 2.5f, &id));
    // Starting from a default record makes the words not set below stand for the constructor's own
    // values.
    std::vector<tdc::u32> want = words(tdc::AudioData{});
    // The first three arguments land in reverse: 11, 12 and 13 go to words 2, 1 and 0. The two
    // floats swap as well, with 2.5 in word 14 and 1.5 in word 15.
    want[0] = 13;
    want[1] = 12;
    want[2] = 11;
    want[3] = 14;
    want[13] = 15;
    want[14] = bits(2.5f);
    want[15] = bits(1.5f);
    want[16] = 16;
    EXPECT_EQ(words(captured), want);
    EXPECT_EQ(captured.sample_rate, 13);
    EXPECT_EQ(captured.amplitude, 2.5f);
    EXPECT_EQ(captured.frequency, 1.5f);
}

TEST_F(FakeTest, AParameterUpdateNeedsTheSoundsRecordAndOverwritesItWhole) {
    int id = 0;
    script.answer("sound_create", {3});
    ASSERT_TRUE(tdn_audio_sound_create("a", 1, 0, &id));
    // The fake has no record to give for sound 3 yet, so the update has nothing to write to and
    // answers false.
    EXPECT_FALSE(tdn_audio_sound_update_audio_data_params(3, 1, 2, 3, 4, 5, 6, 7, 8));
    tdc::AudioData record;
    // A mark in a field the export takes no argument for. It would survive if the eight values
    // were set one by one.
    record.reserved[2] = 77;
    script.answer_pointer("sound_get_audio_data", &record);
    EXPECT_TRUE(tdn_audio_sound_update_audio_data_params(3, 100, 2, 48000, 1, 1, 9, 1000, 0.25f));
    EXPECT_EQ(record.duration_ms, 100);
    EXPECT_EQ(record.channels, 2);
    EXPECT_EQ(record.sample_rate, 48000);
    EXPECT_EQ(record.waveform, 1);
    EXPECT_EQ(record.loop, 1);
    EXPECT_EQ(record.seed, 9);
    EXPECT_EQ(record.frequency, 1000.0f);
    EXPECT_EQ(record.amplitude, 0.25f);
    EXPECT_EQ(record.reserved[2], 0) << "a fresh record is copied over the sound's";
    // Fetching the record is the last call made: the values are written through the pointer, with
    // no further plugin call to hand them over.
    EXPECT_EQ(last_call(), "sound_get_audio_data 3");
}

}  // namespace
