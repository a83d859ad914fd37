// The registry store and the clipboard from two threads at once.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "os-services/os_services_fixture.h"
#include "tdn/os_services.h"

namespace {

using os_services_test::OsServicesTest;

TEST_F(OsServicesTest, TwoThreadsWriteTheRegistry) {
    // Made before the threads start, because a write to a key that does not exist fails.
    ASSERT_TRUE(tdn_utils_win_registry_create_key("HKEY_CURRENT_USER", "Soft\\Threads", nullptr));
    // Each thread writes to a value name of its own, so reading back anything but its latest
    // number would mean that a write was lost or mixed with the other thread's.
    auto writer = [](const char* name) {
        for (unsigned i = 1; i <= 50; ++i) {
            EXPECT_TRUE(
                tdn_utils_win_registry_write_value_dword("HKEY_CURRENT_USER", "Soft\\Threads", name, i));
            unsigned back = 0;
            EXPECT_TRUE(
                tdn_utils_win_registry_read_value_dword("HKEY_CURRENT_USER", "Soft\\Threads", name, &back));
            EXPECT_EQ(back, i);
        }
    };
    std::thread a(writer, "a"), b(writer, "b");
    a.join();
    b.join();
    unsigned value = 0;
    ASSERT_TRUE(tdn_utils_win_registry_read_value_dword("HKEY_CURRENT_USER", "Soft\\Threads", "b", &value));
    // Both threads have been joined, so the value is the last one written by "b", the 50 of its
    // final round.
    EXPECT_EQ(value, 50u);
}

TEST_F(OsServicesTest, TwoThreadsShareTheClipboard) {
    auto user = [](const std::string& text) {
        for (int i = 0; i < 200; ++i) {
            EXPECT_TRUE(tdn_utils_clipboard_set_text(text.c_str()));
            char* got = nullptr;
            unsigned long long length = 0;
            // ASSERT returns from the lambda only, which ends this thread's loop before the
            // pointer is used. The other thread goes on.
            ASSERT_TRUE(tdn_utils_clipboard_get_text(&got, &length));
            // Copied by length before the buffer is given back, since it must not be read after
            // the free.
            const std::string back(got, length);
            // Either thread may have written last, so both texts are right. They differ in length,
            // 5 and 6, so a mixture such as "firstd" would fail.
            EXPECT_TRUE(back == "first" || back == "second") << back;
            EXPECT_TRUE(tdn_utils_clipboard_free_ptr(reinterpret_cast<unsigned char*>(got)));
            const std::string data = tdn_utils_clipboard_get_data();
            EXPECT_TRUE(data == "first" || data == "second") << data;
        }
    };
    std::thread a(user, "first"), b(user, "second");
    a.join();
    b.join();
}

}  // namespace
