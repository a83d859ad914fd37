#pragma once
// The four process-wide arrays that scripts on several threads and the host share: 32-bit and
// 64-bit integers, floats, and texts of a fixed maximum length. They belong to the library, not to
// the kernel: they live from its loading to its unloading (its teardown frees their elements),
// through engine stops and demo loads. Each has a lock of its own, held for the whole of each
// access (presence and bounds test, allocation or release, element access) and never together
// with another lock.

#include <memory>

#include "tdc/thread.h"
#include "tdc/types.h"

namespace tdn {

template <class T>
struct GlobalArray {
    tdc::ThreadLock lock;
    std::unique_ptr<T[]> elements;  // none while count is 0
    tdc::u64 count = 0;
};

// n texts of at most m − 1 characters, in one zeroed block of n × (m + 1) bytes.
struct GlobalTextArray {
    tdc::ThreadLock lock;
    std::unique_ptr<char[]> block;  // none while count is 0
    tdc::u64 count = 0;
    tdc::u64 max_length = 0;  // m
    char* text(tdc::u64 index) { return block.get() + index * (max_length + 1); }
};

GlobalArray<tdc::i32>& global_int_array();
GlobalArray<tdc::i64>& global_int64_array();
GlobalArray<tdc::f32>& global_float_array();
GlobalTextArray& global_text_array();

// The library's teardown: frees the elements of the three number arrays, and of the text array.
void engine_global_arrays_free();
void engine_global_array_char_free();

}  // namespace tdn
