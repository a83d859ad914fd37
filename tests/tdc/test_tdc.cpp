// The core library stand-in: ids, locks, threads, plugin files, nodes and textures.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "null_renderer.h"
#include "os/thread.h"
#include "tdc/tdc.h"

namespace {

TEST(GenId, UniqueAndNonZeroAcrossEightThreads) {
    constexpr int kThreads = 8, kPerThread = 20000;
    std::vector<std::vector<tdc::u32>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            got[t].reserve(kPerThread);
            for (int i = 0; i < kPerThread; ++i) got[t].push_back(tdc::GenId::next());
        });
    for (auto& th : threads) th.join();
    std::set<tdc::u32> all;
    for (auto& v : got)
        for (tdc::u32 id : v) {
            EXPECT_NE(id, 0u);
            all.insert(id);
        }
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kPerThread));
}

TEST(ThreadLock, IsReentrantAndOnlyTheOwnerReleases) {
    tdc::ThreadLock lock;
    lock.acquire();
    lock.acquire();
    EXPECT_TRUE(lock.is_held_by_current_thread());
    bool other_released = true, other_acquired = true;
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

TEST(ThreadLock, SerialisesThreads) {
    tdc::ThreadLock lock;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                tdc::ThreadLockGuard guard(lock);
                tdc::ThreadLockGuard again(lock);
                ++counter;
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(counter, 40000);
}

TEST(ThreadLock, HeldByAFinishedThreadCanBeDestroyed) {
    auto* lock = new tdc::ThreadLock;
    std::thread([&] { lock->acquire(); }).join();
    EXPECT_TRUE(lock->is_held());
    EXPECT_FALSE(lock->release());
    delete lock;
}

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
    EXPECT_FALSE(t.start([] {}));
    EXPECT_TRUE(t.join());
    EXPECT_FALSE(t.join());
    EXPECT_EQ(t.id(), seen.load());
    EXPECT_NE(seen.load(), os::current_thread_id());
}

TEST(Timer, Advances) {
    tdc::Timer timer;
    tdc::ThreadSleep(5);
    EXPECT_GE(timer.get_elapsed_time_ms(), 4.0);
    timer.reset();
    EXPECT_LT(timer.get_elapsed_time(), 1.0);
}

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
    EXPECT_NE(k.last_load_error().find("tdc_plugin_create"), std::string::npos);
    EXPECT_EQ(tdc::PluginMgr::get().count(), 0u);
}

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
    const std::string saved = k.app_directory_get() ? k.app_directory_get() : "";
    k.app_directory_set(TDN_TEST_PLUGIN_DIR "/");
    tdc::Plugin* p = k.load_plugin("tdn_test_plugin.so", 1, false);
    ASSERT_NE(p, nullptr) << k.last_load_error();
    k.unload_plugin(p);
    k.app_directory_set("/nonexistent/");
    EXPECT_EQ(k.load_plugin("tdn_test_plugin.so", 1, false), nullptr);
    k.app_directory_set(saved);
}

TEST_F(PluginLoad, InProcessPluginFilesComeFirst) {
    tdc::PluginFiles::add("fake.so", [] { return new tdc::Plugin(tdc::PLUGIN_TYPE_GENERAL, "Fake"); });
    tdc::Plugin* p = tdc::Kernel::get().load_plugin("fake.so", 1, false);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->get_name(), "Fake");
    tdc::PluginFiles::add("broken.so", [] { return static_cast<tdc::Plugin*>(nullptr); });
    EXPECT_EQ(tdc::Kernel::get().load_plugin("broken.so", 1, false), nullptr);
}

struct CountedNode : tdc::Mesh {
    explicit CountedNode(int* deaths) : deaths_(deaths) {}
    ~CountedNode() override { ++*deaths_; }
    int* deaths_;
};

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
    for (const Case& c : {Case{&box, 17, true, true}, Case{&cam, 26, true, false}, Case{&tex, 3, false, false},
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
        n.back()->tdc::Node::init(i % 2 ? &mine : &other, nullptr);
    }
    ScratchMgr mgr;
    for (tdc::Node* node : n) mgr.add_resource(node);
    mgr.add_resource(n[3]);  // held already: no second entry, no second reference
    EXPECT_EQ(n[3]->ref_count(), 2);
    for (tdc::Node* node : n) node->release();  // the manager's references are left
    ASSERT_EQ(held_in_order(mgr), n);

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<int> left;
    };
    const Step steps[] = {
        {"release from the middle", [&] { EXPECT_EQ(mgr.release_resource(nullptr, n[2]), 1); },
         {0, 1, 3, 4, 5, 6, 7}},
        {"release twice", [&] { EXPECT_EQ(mgr.release_resource(nullptr, n[2]), 0); }, {0, 1, 3, 4, 5, 6, 7}},
        {"release the last and the first", [&] {
             EXPECT_EQ(mgr.release_resource(nullptr, n[7]), 1);
             EXPECT_EQ(mgr.release_resource(nullptr, n[0]), 1);
         }, {1, 3, 4, 5, 6}},
        {"add again goes last", [&] { mgr.add_resource(n[2]); }, {1, 3, 4, 5, 6, 2}},
        {"release one renderer's", [&] { mgr.release_all(&mine); }, {4, 6, 2}},
    };
    const tdc::u32 gone_id = n[1]->getid();
    n[2]->add_ref();  // kept alive across its release, to be added again
    n[7]->add_ref();
    n[0]->add_ref();
    for (const Step& s : steps) {
        s.act();
        std::vector<tdc::Node*> expected;
        for (int i : s.left) expected.push_back(n[static_cast<size_t>(i)]);
        EXPECT_EQ(held_in_order(mgr), expected) << s.what;
        EXPECT_EQ(mgr.get_resource_by_index(static_cast<tdc::u32>(expected.size())), nullptr) << s.what;
    }

    // Two held nodes with one id: the one first in index order answers, then the other.
    n[6]->setid(n[4]->getid());
    EXPECT_EQ(mgr.get_resource_by_id(n[4]->getid()), n[4]);
    EXPECT_EQ(mgr.release_resource(nullptr, n[4]), 1);
    EXPECT_EQ(mgr.get_resource_by_id(n[6]->getid()), n[6]);
    EXPECT_EQ(mgr.get_resource_by_id(gone_id), nullptr);

    n[0]->release();
    n[7]->release();
    mgr.release_all(nullptr);
    EXPECT_EQ(mgr.get_num_resources(), 0u);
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
            EXPECT_EQ(mgr.get_num_resources(), 1000u - 334u);
        }
    }
    EXPECT_EQ(held_in_order(mgr), kept);
    mgr.release_all(nullptr);
}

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
    ASSERT_EQ(t->get_data_size(), 16u);
    const tdc::u8* px = t->get_data_ptr();
    EXPECT_EQ(px[0], 255);  // top-left red
    EXPECT_EQ(px[5], 255);  // top-right green
    EXPECT_EQ(px[10], 255);  // bottom-left blue
    EXPECT_EQ(px[15], 128);  // bottom-right alpha

    auto bytes = read_file(path);
    tdc::Texture from_memory;
    ASSERT_TRUE(from_memory.load_from_memory(bytes.data(), bytes.size()));
    EXPECT_EQ(std::vector<tdc::u8>(from_memory.get_data_ptr(), from_memory.get_data_ptr() + 16),
              std::vector<tdc::u8>(px, px + 16));
    EXPECT_EQ(tdc::TextureMgr::get().release_texture(nullptr, t, nullptr), 1);
}

TEST(Texture, BadBytesFailCleanly) {
    const unsigned char garbage[] = {0x89, 'P', 'N', 'G', 0, 1, 2, 3, 4, 5, 6, 7};
    auto png = read_file(TDN_TEST_FIXTURES "/rgba_2x2.png");
    std::vector<unsigned char> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    tdc::Texture t;
    EXPECT_FALSE(t.load_from_memory(garbage, sizeof(garbage)));
    EXPECT_FALSE(t.last_error().empty());
    EXPECT_FALSE(t.load_from_memory(truncated.data(), truncated.size()));
    EXPECT_FALSE(t.load_from_memory(nullptr, 10));
    EXPECT_FALSE(t.load_from_file("/nonexistent.png"));
    EXPECT_EQ(tdc::TextureMgr::get().load_texture_from_memory(garbage, sizeof(garbage)), nullptr);
    EXPECT_EQ(t.get_data_ptr(), nullptr);
}

TEST(LogMgr, ListenersSeeFormattedLinesWithTheirLevel) {
    std::vector<std::pair<tdc::LogLevel, std::string>> seen;
    int h = tdc::LogMgr::get().add_listener(
        [&](tdc::LogLevel l, std::string_view t) { seen.emplace_back(l, std::string(t)); });
    tdc::LogMgr::get().tracef_warning("value %d", 7);
    std::string big(5000, 'x');
    tdc::LogMgr::get().tracef_error("%s", big.c_str());
    tdc::LogMgr::get().remove_listener(h);
    tdc::LogMgr::get().tracef("after removal");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, tdc::LogLevel::warning);
    EXPECT_EQ(seen[0].second, "value 7");
    EXPECT_EQ(seen[1].second.size(), 5000u);
}

}  // namespace
