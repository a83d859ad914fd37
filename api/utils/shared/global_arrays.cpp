/*
 * Keeps process-wide arrays of int, int64, float and fixed-width texts that threads allocate,
 * write and read by index. The numeric exports are thin calls into the three templates, while the
 * text array has its own code because its size has two dimensions. Each operation holds the
 * array's lock from the bounds check to the end of the access, so the index is tested against the
 * same allocation it is used on. An alloc discards the earlier contents, and set and get work only
 * below the count it stored.
 */
#include "tdn/global_arrays.h"

#include <cstring>
#include <new>

#include "engine/array_limit.h"
#include "engine/failure_trace.h"
#include "engine/global_arrays.h"

namespace {

using tdn::CallSite;
using tdn::fail_at;
using tdn::GlobalArray;

// Step 1 releases the old elements; step 2 allocates the new ones zeroed, when the size allows.
template <class T>
bool alloc(GlobalArray<T>& array, unsigned long long n, const CallSite& site = CallSite::current()) {
    // Taken before the release, so a set or get on another thread cannot be using the elements as
    // they are freed.
    tdc::ThreadLockGuard guard(array.lock);
    array.elements.reset();
    array.count = 0;
    // Asking for 0 elements is the way to free an array, so it counts as success.
    if (n == 0) return true;
    if (!tdn::array_within_data_limit(n, sizeof(T), site)) return false;
    // The trailing () zeroes the elements, and nothrow turns a lack of memory into the null tested
    // next.
    array.elements.reset(new (std::nothrow) T[static_cast<size_t>(n)]());
    if (!array.elements) return fail_at(site, "no memory for %llu elements", n);
    // Stored last: after a failed alloc the count is still 0 and every index is refused.
    array.count = n;
    return true;
}

template <class T, class V>
bool set(GlobalArray<T>& array, unsigned long long index, V value,
         const CallSite& site = CallSite::current()) {
    tdc::ThreadLockGuard guard(array.lock);
    // With 3 elements, index 3 is refused; a caller's -1 arrives as a huge unsigned value and is
    // refused too.
    if (index >= array.count)
        return fail_at(site, "index %llu is not below the %llu elements", index,
                       static_cast<unsigned long long>(array.count));
    array.elements[static_cast<size_t>(index)] = value;
    return true;
}

template <class T, class V>
bool get(GlobalArray<T>& array, unsigned long long index, V* value,
         const CallSite& site = CallSite::current()) {
    tdc::ThreadLockGuard guard(array.lock);
    if (index >= array.count)
        return fail_at(site, "index %llu is not below the %llu elements", index,
                       static_cast<unsigned long long>(array.count));
    // A null value pointer makes the call a plain test of whether the index exists.
    if (value) *value = array.elements[static_cast<size_t>(index)];
    return true;
}

}  // namespace

bool tdn_utils_global_array_int_alloc(unsigned long long n) { return alloc(tdn::global_int_array(), n); }
bool tdn_utils_global_array_int_set(unsigned long long index, int value) {
    return set(tdn::global_int_array(), index, value);
}
bool tdn_utils_global_array_int_get(unsigned long long index, int* value) {
    return get(tdn::global_int_array(), index, value);
}
bool tdn_utils_global_array_int64_alloc(unsigned long long n) { return alloc(tdn::global_int64_array(), n); }
bool tdn_utils_global_array_int64_set(unsigned long long index, long long value) {
    return set(tdn::global_int64_array(), index, value);
}
bool tdn_utils_global_array_int64_get(unsigned long long index, long long* value) {
    return get(tdn::global_int64_array(), index, value);
}
bool tdn_utils_global_array_float_alloc(unsigned long long n) { return alloc(tdn::global_float_array(), n); }
bool tdn_utils_global_array_float_set(unsigned long long index, float value) {
    return set(tdn::global_float_array(), index, value);
}
bool tdn_utils_global_array_float_get(unsigned long long index, float* value) {
    return get(tdn::global_float_array(), index, value);
}

bool tdn_utils_global_array_char_alloc(unsigned long long n, unsigned long long m) {
    tdn::GlobalTextArray& a = tdn::global_text_array();
    tdc::ThreadLockGuard guard(a.lock);
    a.block.reset();
    a.count = 0;
    a.max_length = 0;
    if (n == 0 || m == 0) return true;
    // n × (m + 1) bytes; the largest m stands for itself, since m + 1 would wrap to 0.
    if (!tdn::array_within_data_limit(n, m == ~0ull ? m : m + 1)) return false;
    // For n = 10 and m = 255 this is 10 × 256 = 2560 zeroed bytes.
    a.block.reset(new (std::nothrow) char[static_cast<size_t>(n * (m + 1))]());
    if (!a.block) return TDN_FAIL("no memory for %llu texts of %llu characters", n, m);
    a.count = n;
    a.max_length = m;
    return true;
}

bool tdn_utils_global_array_char_set(unsigned long long index, const char* text) {
    if (!text) return TDN_FAIL("no text for element %llu", index);
    tdn::GlobalTextArray& a = tdn::global_text_array();
    tdc::ThreadLockGuard guard(a.lock);
    if (index >= a.count)
        return TDN_FAIL("index %llu is not below the %llu texts", index,
                        static_cast<unsigned long long>(a.count));
    char* element = a.text(index);
    // Since an alloc stores count and max_length together, an index that passed the check implies
    // m is at least 1 and m - 1 cannot wrap. With m = 8, a text of 10 characters is cut to 7.
    const size_t length = strnlen(text, static_cast<size_t>(a.max_length - 1));
    std::memcpy(element, text, length);
    // Clears the rest of the m bytes, so nothing of a longer earlier text remains: with m = 8,
    // "ab" is followed by 6 zeros.
    std::memset(element + length, 0, static_cast<size_t>(a.max_length - length));
    return true;
}

bool tdn_utils_global_array_char_get(unsigned long long index, char* text) {
    tdn::GlobalTextArray& a = tdn::global_text_array();
    tdc::ThreadLockGuard guard(a.lock);
    if (index >= a.count)
        return TDN_FAIL("index %llu is not below the %llu texts", index,
                        static_cast<unsigned long long>(a.count));
    // The element holds m − 1 characters at most and zeros after them, up to m bytes.
    if (text) std::memcpy(text, a.text(index), static_cast<size_t>(a.max_length));
    return true;
}
