// The core library stand-in: ids, locks, threads, whole-file reads, plugin files, nodes, textures
// and caller texts.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "null_renderer.h"
#include "os/files.h"
#include "os/thread.h"
#include "tdc/file_utils.h"
#include "tdc/tdc.h"
#include "tdc/text.h"

namespace {

// Exercises the core library through its public calls: id generation, owner-tracked locks, thread
// identity, size-limited file reads, plugin loading, reference-counted nodes and their managers,
// image decoding, log listeners and text copied into caller buffers. Tests with many variants keep
// them in a local table and run one loop over it. Several subjects are process-wide (the file size
// limit, the loaded plugins, the in-process plugin table, the app directory, the log listeners),
// so a fixture or the test itself puts them back for the tests that follow. Work done on a second
// thread is joined or waited for before its results are checked.
TEST(GenId, UniqueAndNonZeroAcrossEightThreads) {
    constexpr int kThreads = 8, kPerThread = 20000;
    // The outer vector gets its final size before the threads start, so each thread writes just
    // its own element and needs no lock.
    std::vector<std::vector<tdc::u32>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            got[t].reserve(kPerThread);
            for (int i = 0; i < kPerThread; ++i) got[t].push_back(tdc::GenId::next());
        });
    for (auto& th : threads) th.join();
    // A set drops duplicates, so a single repeated id would leave it short of 8 * 20000 = 160000
    // entries.
    std::set<tdc::u32> all;
    for (auto& v : got)
        for (tdc::u32 id : v) {
            EXPECT_NE(id, 0u);
            all.insert(id);
        }
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kPerThread));
}

// The lock counts acquisitions by its owner. Two acquires need two releases, a third release
// returns false, and another thread can neither release the lock nor take it in the meantime.
TEST(ThreadLock, IsReentrantAndOnlyTheOwnerReleases) {
    tdc::ThreadLock lock;
    lock.acquire();
    lock.acquire();
    EXPECT_TRUE(lock.is_held_by_current_thread());
    // Both start as true, the wrong answer, so the checks below fail unless the second thread
    // really stored its results.
    bool other_released = true, other_acquired = true;
    // The temporary thread is joined in the same statement, so the flags captured by reference are
    // written before they are read.
    std::thread([&] {
        other_released = lock.release();
        other_acquired = lock.try_acquire();
    }).join();
    EXPECT_FALSE(other_released);
    EXPECT_FALSE(other_acquired);
    EXPECT_TRUE(lock.release());
    EXPECT_TRUE(lock.is_held());  // one level still held
    EXPECT_TRUE(lock.release());
    EXPECT_FALSE(lock.is_held());
    EXPECT_FALSE(lock.release());
}

// The counter is a plain long, so increments would get lost without mutual exclusion. Four threads
// with 10000 rounds each must give exactly 40000.
TEST(ThreadLock, SerialisesThreads) {
    tdc::ThreadLock lock;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                tdc::ThreadLockGuard guard(lock);
                // A second guard on a lock this thread already holds: it would block forever if
                // the lock were not reentrant. Leaving the scope undoes both levels.
                tdc::ThreadLockGuard again(lock);
                ++counter;
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(counter, 40000);
}

TEST(ThreadLock, OptionalGuardHoldsALockForItsScopeAndNothingWithoutOne) {
    tdc::ThreadLock lock;
    {
        tdc::OptionalLockGuard guard(&lock);
        EXPECT_TRUE(lock.is_held_by_current_thread());
        // Built from null, this guard has no lock to take, and its end must not disturb the lock
        // that the first guard still holds.
        tdc::OptionalLockGuard none(nullptr);
    }
    EXPECT_FALSE(lock.is_held());
}

// The owner ends without releasing, so the lock stays marked as held and no remaining thread may
// release it. Destroying it in that state must still work.
TEST(ThreadLock, HeldByAFinishedThreadCanBeDestroyed) {
    auto* lock = new tdc::ThreadLock;
    std::thread([&] { lock->acquire(); }).join();
    EXPECT_TRUE(lock->is_held());
    EXPECT_FALSE(lock->release());
    delete lock;
}

// A tdc::Thread stands for the thread that constructed it: two objects made here share one id, and
// the object made here reports that it is not current when asked from another thread.
TEST(Thread, IdsDifferBetweenThreadsAndHoldWithinOne) {
    tdc::Thread here;
    EXPECT_EQ(here.get_id(), tdc::current_thread_id());
    EXPECT_EQ(tdc::Thread().get_id(), here.get_id());
    EXPECT_TRUE(here.is_current());
    tdc::u32 other = 0;
    bool here_is_current_there = true;
    std::thread([&] {
        other = tdc::Thread().get_id();
        here_is_current_there = here.is_current();
    }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, here.get_id());
    EXPECT_FALSE(here_is_current_there);
}

TEST(OsThread, StartsJoinsAndReportsItsId) {
    os::Thread t;
    std::atomic<tdc::u32> seen{0};
    ASSERT_TRUE(t.start([&] { seen = os::current_thread_id(); }));
    // The first body has not been joined yet, so a second start is refused, whether or not that
    // body has already finished.
    EXPECT_FALSE(t.start([] {}));
    // Joining comes before the id checks because the body stores its id from the new thread. A
    // second join returns false, while id() still answers afterwards.
    EXPECT_TRUE(t.join());
    EXPECT_FALSE(t.join());
    EXPECT_EQ(t.id(), seen.load());
    EXPECT_NE(seen.load(), os::current_thread_id());
}

// The body on a thread of its own: false when it has not ended within the guard time (a read that
// blocks would otherwise hold the whole test program).
template <class Body>
bool ends_within_guard(Body body) {
    // The promise is shared with the detached thread, which may still be running when this
    // function gives up. A future taken from a promise does not block when it is destroyed, so a
    // stuck body cannot hold the caller past 30 seconds.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    std::thread([done, body]() mutable {
        body();
        done->set_value();
    }).detach();
    return ended.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}

// One path and the expected outcome of reading it. An empty reason means the read succeeds; found
// tells whether something exists at the path, even when it is refused.
struct FileReadCase {
    std::string path;
    bool found;
    std::string reason;
};

// Gives each test an empty folder with a FIFO in it, and restores the file size limit afterwards.
class FileRead : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder per test: ctest runs the tests of this program side by side.
        dir_ = std::filesystem::path(TDN_TEST_BINARY_DIR) /
               (std::string("file_read_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run have to go first: mkfifo fails when its path already exists.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    }
    void TearDown() override {
        // The limit outlives the test that lowered it, so without this reset later reads in the
        // same process would be refused.
        os::set_file_size_limit(os::kDefaultFileSizeLimit);
        std::filesystem::remove_all(dir_);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    void write(const char* name, const std::string& text) const {
        // Binary mode keeps the byte count equal to the text length, which the size limit cases
        // rely on. The temporary stream closes at the end of the statement, so the file is
        // complete when this returns.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::filesystem::path dir_;
};

TEST_F(FileRead, ReadsRegularFilesWholeAndRefusesEverythingElseBeforeReading) {
    write("ten", "0123456789");
    write("eleven", "0123456789A");
    // The limit is inclusive: the file of 10 bytes is read and the one of 11 bytes is refused.
    os::set_file_size_limit(10);
    const FileReadCase cases[] = {
        {path("ten"), true, ""},
        {path("eleven"), true, "holds 11 bytes, more than the limit of 10 bytes"},
        {path("missing"), false, "no such file"},
        {dir_.string(), true, "is a directory"},
        {path("fifo"), true, "not a regular file"},  // no writer: an open that waits would hang here
        {"/dev/zero", true, "not a regular file"},   // endless
        {"", false, "no file name"},
    };
    for (const FileReadCase& c : cases) {
        // A successful read appends to what the string holds, giving "kept0123456789". A refused
        // one must leave "kept" as it was.
        std::string bytes = "kept";
        os::FileReadFailure failure;
        bool read = false;
        ASSERT_TRUE(ends_within_guard([&] { read = os::read_file(c.path, &bytes, &failure); })) << c.path;
        EXPECT_EQ(read, c.reason.empty()) << c.path;
        EXPECT_EQ(bytes, read ? "kept0123456789" : "kept") << c.path;
        if (read) continue;
        EXPECT_EQ(failure.found, c.found) << c.path;
        EXPECT_EQ(failure.reason, c.reason) << c.path;

        // An arbitrary starting value that must survive, since a refused read returns null without
        // writing the size.
        tdc::u64 size = 99;
        EXPECT_EQ(tdc::utils::file_content_read(c.path.c_str(), &size), nullptr) << c.path;
        EXPECT_EQ(size, 99u);
        // The head of a file is read whatever its size; everything else is refused as a whole read is.
        char head[4];
        size_t got = 0;
        std::uint64_t whole = 0;
        EXPECT_EQ(os::read_file_head(c.path, head, sizeof head, &whole, &got), c.path == path("eleven"))
            << c.path;
    }
}

// Files under /proc report a size of zero, so the reader has to go on until the end of the data
// instead of trusting the stated size.
TEST_F(FileRead, ReadsToTheEndOfAFileThatStatesNoSizeButNotPastTheLimit) {
    std::string status;
    ASSERT_TRUE(os::read_file("/proc/self/status", &status));
    EXPECT_NE(status.find("VmRSS"), std::string::npos);

    // With no stated size the excess shows only while reading, so the reason gives the limit and
    // no byte count. The bytes read up to then are not handed over.
    os::set_file_size_limit(16);
    os::FileReadFailure failure;
    status.clear();
    EXPECT_FALSE(os::read_file("/proc/self/status", &status, &failure));
    EXPECT_EQ(failure.reason, "holds more than the limit of 16 bytes");
    EXPECT_EQ(status, "");
}

// The file is shorter than the buffer. The size is that of the file, and got counts the bytes
// delivered, here 4 of 8 possible.
TEST_F(FileRead, TheHeadOfARegularFile) {
    write("short", "TDNB");
    char head[8] = {};
    std::uint64_t size = 0;
    size_t got = 0;
    ASSERT_TRUE(os::read_file_head(path("short"), head, sizeof head, &size, &got));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::string(head, got), "TDNB");
}

TEST(Timer, Advances) {
    tdc::Timer timer;
    tdc::ThreadSleep(5);
    // The bound is one millisecond below the sleep, which leaves room for clock granularity.
    EXPECT_GE(timer.get_elapsed_time_ms(), 4.0);
    timer.reset();
    EXPECT_LT(timer.get_elapsed_time(), 1.0);
}

// Unloads whatever a test left loaded and empties the in-process table, because other tests expect
// a plugin count of zero.
class PluginLoad : public ::testing::Test {
protected:
    void TearDown() override {
        for (tdc::Plugin* p : tdc::PluginMgr::get().plugins()) tdc::Kernel::get().unload_plugin(p);
        tdc::PluginFiles::clear();
    }
};

TEST_F(PluginLoad, MissingFileOrMissingEntryGivesNull) {
    tdc::Kernel& k = tdc::Kernel::get();
    EXPECT_EQ(k.load_plugin(nullptr, 1, true), nullptr);
    EXPECT_EQ(k.load_plugin("", 1, true), nullptr);
    EXPECT_EQ(k.load_plugin("/nonexistent/dir/plugin.so", 1, true), nullptr);
    EXPECT_FALSE(k.last_load_error().empty());
    EXPECT_EQ(k.load_plugin(TDN_TEST_PLUGIN_DIR "/tdn_test_plugin_no_entry.so", 1, true), nullptr);
    // The library itself exists, so the error has to name the entry symbol that was not found in
    // it.
    EXPECT_NE(k.last_load_error().find("tdc_plugin_create"), std::string::npos);
    // None of the failed loads may leave an entry in the manager.
    EXPECT_EQ(tdc::PluginMgr::get().count(), 0u);
}

// Follows one plugin through its life: load, look up by id, init, start, unload. The name and type
// come from the constructor in the plugin's own library.
TEST_F(PluginLoad, LoadsAndUnloadsASharedLibraryPlugin) {
    tdc::Kernel& k = tdc::Kernel::get();
    tdc::Plugin* p = k.load_plugin(TDN_TEST_PLUGIN_DIR "/tdn_test_plugin.so", 1, false);
    ASSERT_NE(p, nullptr) << k.last_load_error();
    EXPECT_STREQ(p->get_name(), "TestPlugin");
    EXPECT_EQ(p->get_type(), tdc::PLUGIN_TYPE_GENERAL);
    EXPECT_NE(p->get_id(), 0u);
    EXPECT_TRUE(p->stop_is_enabled());
    EXPECT_TRUE(p->init());
    EXPECT_TRUE(p->start());
    EXPECT_EQ(tdc::PluginMgr::get().get_plugin(p->get_id()), p);
    EXPECT_EQ(k.unload_plugin(p), 1);
    EXPECT_EQ(tdc::PluginMgr::get().count(), 0u);
}

TEST_F(PluginLoad, BareNameUsesTheAppDirectoryAndTheSearchPathOnlyWhenAsked) {
    tdc::Kernel& k = tdc::Kernel::get();
    // Copied into a string before the directory changes, with null turned into empty text, so the
    // setting can be restored at the end.
    const std::string saved = k.app_directory_get() ? k.app_directory_get() : "";
    k.app_directory_set(TDN_TEST_PLUGIN_DIR "/");
    tdc::Plugin* p = k.load_plugin("tdn_test_plugin.so", 1, false);
    ASSERT_NE(p, nullptr) << k.last_load_error();
    k.unload_plugin(p);
    k.app_directory_set("/nonexistent/");
    // The same name loaded a moment ago, but the directory is now wrong and the last argument is
    // false, so nothing else may supply the file.
    EXPECT_EQ(k.load_plugin("tdn_test_plugin.so", 1, false), nullptr);
    k.app_directory_set(saved);
}

// A registered factory answers for a file name, so no library of that name is needed. A factory
// that returns null makes the load fail like a missing file.
TEST_F(PluginLoad, InProcessPluginFilesComeFirst) {
    tdc::PluginFiles::add("fake.so", [] { return new tdc::Plugin(tdc::PLUGIN_TYPE_GENERAL, "Fake"); });
    tdc::Plugin* p = tdc::Kernel::get().load_plugin("fake.so", 1, false);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->get_name(), "Fake");
    tdc::PluginFiles::add("broken.so", [] { return static_cast<tdc::Plugin*>(nullptr); });
    EXPECT_EQ(tdc::Kernel::get().load_plugin("broken.so", 1, false), nullptr);
}

// Adds one to the caller's counter on destruction, so a test can see when a node dies. The counter
// must outlive the node.
struct CountedNode : tdc::Mesh {
    explicit CountedNode(int* deaths) : deaths_(deaths) {}
    ~CountedNode() override { ++*deaths_; }
    int* deaths_;
};

// A new node starts with one reference, owned by its creator. Both calls return the count after
// the change, and the release that reaches 0 deletes the node, so n must not be used after it.
TEST(Node, ReleaseDeletesAtZeroAndReportsWhatIsLeft) {
    int deaths = 0;
    auto* n = new CountedNode(&deaths);
    EXPECT_EQ(n->ref_count(), 1);
    EXPECT_EQ(n->add_ref(), 2);
    EXPECT_EQ(n->release(), 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(n->release(), 0);
    EXPECT_EQ(deaths, 1);
}

TEST(Node, TypesAndFamilies) {
    struct Case {
        tdc::Node* node;
        tdc::u32 type;
        bool object, mesh;
    };
    tdc::MeshBox box;
    tdc::Camera cam;
    tdc::Texture tex;
    tdc::Light light;
    tdc::GpuProgram prog;
    // A node matches its own type number and the families above it: the box is both mesh and
    // object, the camera and light are objects only, and the texture and program are neither.
    for (const Case& c :
         {Case{&box, 17, true, true}, Case{&cam, 26, true, false}, Case{&tex, 3, false, false},
          Case{&light, 38, true, false}, Case{&prog, 2, false, false}}) {
        EXPECT_EQ(c.node->get_type(), c.type);
        EXPECT_TRUE(c.node->is_type_of(c.type));
        EXPECT_EQ(c.node->is_type_of(tdc::NODE_TYPE_OBJECT), c.object) << c.type;
        EXPECT_EQ(c.node->is_type_of(tdc::NODE_TYPE_MESH), c.mesh) << c.type;
        EXPECT_FALSE(c.node->is_type_of(tdc::NODE_TYPE_FONT));
        EXPECT_NE(c.node->getid(), 0u);
    }
}

// A manager of its own: the process-wide ones hold whatever other tests left.
struct ScratchMgr : tdc::ResourceMgr {};

// Lists the held nodes by index, which lets a test compare the whole order at once.
std::vector<tdc::Node*> held_in_order(const tdc::ResourceMgr& mgr) {
    std::vector<tdc::Node*> out;
    for (tdc::u32 i = 0; i < mgr.get_num_resources(); ++i) out.push_back(mgr.get_resource_by_index(i));
    return out;
}

TEST(ResourceMgr, KeepsTheOrderOfAddingThroughReleasesAndFindsTheFirstOfAnId) {
    tdc::NullRenderer mine(tdc::RENDERER_API_OPENGL), other(tdc::RENDERER_API_OPENGL);
    std::vector<tdc::Node*> n;
    for (int i = 0; i < 8; ++i) {
        n.push_back(new tdc::Node(tdc::NODE_TYPE_NODE));
        // Odd nodes belong to the first renderer and even ones to the second, which decides what
        // release_all(&mine) removes below.
        n.back()->tdc::Node::init(i % 2 ? &mine : &other, nullptr);
    }
    ScratchMgr mgr;
    for (tdc::Node* node : n) mgr.add_resource(node);
    mgr.add_resource(n[3]);  // held already: no second entry, no second reference
    // One reference from the creator and one from the manager.
    EXPECT_EQ(n[3]->ref_count(), 2);
    for (tdc::Node* node : n) node->release();  // the manager's references are left
    ASSERT_EQ(held_in_order(mgr), n);

    // A change to the manager and the indexes into n expected to remain, in order. Each step
    // starts from the result of the one before.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<int> left;
    };
    const Step steps[] = {
        {"release from the middle",
         [&] { EXPECT_EQ(mgr.release_resource(nullptr, n[2]), 1); },
         {0, 1, 3, 4, 5, 6, 7}},
        {"release twice", [&] { EXPECT_EQ(mgr.release_resource(nullptr, n[2]), 0); }, {0, 1, 3, 4, 5, 6, 7}},
        {"release the last and the first",
         [&] {
             EXPECT_EQ(mgr.release_resource(nullptr, n[7]), 1);
             EXPECT_EQ(mgr.release_resource(nullptr, n[0]), 1);
         },
         {1, 3, 4, 5, 6}},
        {"add again goes last", [&] { mgr.add_resource(n[2]); }, {1, 3, 4, 5, 6, 2}},
        {"release one renderer's", [&] { mgr.release_all(&mine); }, {4, 6, 2}},
    };
    // Read now because releasing the first renderer's nodes deletes n[1], whose last reference is
    // the manager's.
    const tdc::u32 gone_id = n[1]->getid();
    n[2]->add_ref();  // kept alive across its release, to be added again
    n[7]->add_ref();
    n[0]->add_ref();
    for (const Step& s : steps) {
        s.act();
        std::vector<tdc::Node*> expected;
        for (int i : s.left) expected.push_back(n[static_cast<size_t>(i)]);
        EXPECT_EQ(held_in_order(mgr), expected) << s.what;
        // The index just past the last entry gives null, so released entries leave no trailing
        // slots visible.
        EXPECT_EQ(mgr.get_resource_by_index(static_cast<tdc::u32>(expected.size())), nullptr) << s.what;
    }

    // Two held nodes with one id: the one first in index order answers, then the other.
    n[6]->setid(n[4]->getid());
    EXPECT_EQ(mgr.get_resource_by_id(n[4]->getid()), n[4]);
    // This deletes n[4], so the next lookup takes the shared id from n[6].
    EXPECT_EQ(mgr.release_resource(nullptr, n[4]), 1);
    EXPECT_EQ(mgr.get_resource_by_id(n[6]->getid()), n[6]);
    EXPECT_EQ(mgr.get_resource_by_id(gone_id), nullptr);

    n[0]->release();
    n[7]->release();
    mgr.release_all(nullptr);
    EXPECT_EQ(mgr.get_num_resources(), 0u);
    // The test's own reference, taken before the steps, is the last one left once the manager is
    // empty.
    n[2]->release();
}

// Releasing many resources one by one, in an order that leaves holes all over the list.
TEST(ResourceMgr, ManyReleasesInAnyOrderKeepTheRestInOrder) {
    ScratchMgr mgr;
    std::vector<tdc::Node*> n;
    for (int i = 0; i < 1000; ++i) {
        n.push_back(new tdc::Node(tdc::NODE_TYPE_NODE));
        mgr.add_resource(n.back());
        n.back()->release();  // the manager's reference is the only one
    }
    std::vector<tdc::Node*> kept;
    for (size_t i = 0; i < n.size(); ++i) {
        if (i % 3 == 0) {
            kept.push_back(n[i]);
        } else {
            EXPECT_EQ(mgr.release_resource(nullptr, n[i]), 1);
        }
        if (i == 500) {
            // Indexes 0 to 500 are 501 nodes, of which 167 are multiples of three and stay; 334
            // are gone. The count must be right in the middle of the releases too.
            EXPECT_EQ(mgr.get_num_resources(), 1000u - 334u);
        }
    }
    EXPECT_EQ(held_in_order(mgr), kept);
    mgr.release_all(nullptr);
}

// Reads the bytes unchanged, whitespace included. A file that cannot be opened gives an empty
// vector.
std::vector<unsigned char> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

TEST(Texture, LoadsAPngFromFileAndFromMemory) {
    const std::string path = TDN_TEST_FIXTURES "/rgba_2x2.png";
    tdc::Texture* t = tdc::TextureMgr::get().load_texture_from_file(path.c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->get_width(), 2u);
    EXPECT_EQ(t->get_height(), 2u);
    // 2 x 2 pixels of 4 bytes. Pixel i starts at byte 4 * i, so offsets 0, 5, 10 and 15 pick red,
    // green, blue and alpha of successive pixels.
    ASSERT_EQ(t->get_data_size(), 16u);
    const tdc::u8* px = t->get_pixels();
    EXPECT_EQ(px[0], 255);   // top-left red
    EXPECT_EQ(px[5], 255);   // top-right green
    EXPECT_EQ(px[10], 255);  // bottom-left blue
    EXPECT_EQ(px[15], 128);  // bottom-right alpha

    auto bytes = read_file(path);
    tdc::Texture from_memory;
    ASSERT_TRUE(from_memory.load_from_memory(bytes.data(), bytes.size()));
    EXPECT_EQ(std::vector<tdc::u8>(from_memory.get_pixels(), from_memory.get_pixels() + 16),
              std::vector<tdc::u8>(px, px + 16));
    // Released last, since px points into this texture's pixels.
    EXPECT_EQ(tdc::TextureMgr::get().release_texture(nullptr, t, nullptr), 1);
}

TEST(Texture, BadBytesFailCleanly) {
    const unsigned char garbage[] = {0x89, 'P', 'N', 'G', 0, 1, 2, 3, 4, 5, 6, 7};
    auto png = read_file(TDN_TEST_FIXTURES "/rgba_2x2.png");
    // A valid start that breaks off halfway, so decoding fails after the header has been accepted
    // as PNG.
    std::vector<unsigned char> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    tdc::Texture t;
    EXPECT_FALSE(t.load_from_memory(garbage, sizeof(garbage)));
    EXPECT_FALSE(t.last_error().empty());
    EXPECT_FALSE(t.load_from_memory(truncated.data(), truncated.size()));
    EXPECT_FALSE(t.load_from_memory(nullptr, 10));
    EXPECT_FALSE(t.load_from_file("/nonexistent.png"));
    EXPECT_EQ(tdc::TextureMgr::get().load_texture_from_memory(garbage, sizeof(garbage)), nullptr);
    // One texture went through several failures, and none of them may leave pixels behind.
    EXPECT_EQ(t.get_pixels(), nullptr);
}

TEST(LogMgr, ListenersSeeFormattedLinesWithTheirLevel) {
    std::vector<std::pair<tdc::LogLevel, std::string>> seen;
    int h = tdc::LogMgr::get().add_listener(
        [&](tdc::LogLevel l, std::string_view t) { seen.emplace_back(l, std::string(t)); });
    tdc::LogMgr::get().tracef_warning("value %d", 7);
    // A long line must reach the listener whole, not cut to some fixed formatting size.
    std::string big(5000, 'x');
    tdc::LogMgr::get().tracef_error("%s", big.c_str());
    // The listener refers to a local vector, so it has to go before the test ends. The line traced
    // next must not be seen.
    tdc::LogMgr::get().remove_listener(h);
    tdc::LogMgr::get().tracef("after removal");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, tdc::LogLevel::warning);
    EXPECT_EQ(seen[0].second, "value 7");
    EXPECT_EQ(seen[1].second.size(), 5000u);
}

// A caller's buffer gets at most its size less one characters, always terminated, and nothing
// past its size (a 127-byte field holds 126 characters).
TEST(CallerText, CopiesAtMostSizeLessOneAndTerminates) {
    struct Case {
        size_t size;
        std::string text;
        bool zero_fill;
        size_t copied;
    };
    const std::string long_text(200, 'n');
    const Case cases[] = {
        {127, long_text, false, 126}, {127, "short", false, 5}, {6, "exact", false, 5},
        {5, "exact", false, 4},       {1, "abc", false, 0},     {0, "abc", false, 0},
        {8, "ab", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + c.text.substr(0, 8));
        // Eight marker bytes follow the stated size, so a write past the end shows up as a changed
        // 'x'.
        std::vector<char> buffer(c.size + 8, 'x');
        EXPECT_EQ(tdc::utils::copy_text_to_caller(buffer.data(), c.size, c.text, c.zero_fill), c.copied);
        EXPECT_EQ(std::string(buffer.data() + c.size, 8), std::string(8, 'x'));  // nothing past the size
        // With size 0 not even a terminator may be written, so there is no string to compare.
        if (c.size == 0) continue;
        EXPECT_EQ(std::string(buffer.data()), c.text.substr(0, c.copied));
        // With zero_fill the rest of the field is cleared as well: "ab" in 8 bytes leaves 6 zeros.
        if (c.zero_fill) {
            EXPECT_EQ(std::count(buffer.begin() + static_cast<long>(c.copied),
                                 buffer.begin() + static_cast<long>(c.size), '\0'),
                      static_cast<long>(c.size - c.copied));
        }
    }
    EXPECT_EQ(tdc::utils::copy_text_to_caller(nullptr, 16, "abc"), 0u);
}

}  // namespace
