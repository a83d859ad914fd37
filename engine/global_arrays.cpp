/*
 * Keeps one process-wide set of number and text arrays and hands out references to its members.
 * The accessors take no lock themselves: a caller locks the array it gets before touching its
 * elements or count. Loading the library registers a teardown that empties the arrays but leaves
 * the set and its locks in place, so a later access meets a count of 0.
 */
#include "engine/global_arrays.h"

#include "engine/library_teardown.h"
#include "tdc/journal.h"

namespace tdn {

namespace {

struct GlobalArrays {
    GlobalArray<tdc::i32> ints;
    GlobalArray<tdc::i64> int64s;
    GlobalArray<tdc::f32> floats;
    GlobalTextArray texts;
};

// Never destroyed, so that a host thread that calls in while the process exits finds a lock and an
// empty array; the teardown frees what they hold.
GlobalArrays& arrays() {
    static auto* a = new GlobalArrays;
    return *a;
}

template <class A>
void release(A& array) {
    // Elements and count go under one hold of the lock, so no other holder sees a count without
    // its block. A repeated call changes nothing.
    tdc::ThreadLockGuard guard(array.lock);
    array.elements.reset();
    array.count = 0;
}

// The comma expression yields true once the callback is added, so initializing this constant does
// the registration.
[[maybe_unused]] const bool teardown_registered = (library_teardown_add([] {
                                                       engine_global_arrays_free();
                                                       engine_global_array_char_free();
                                                   }),
                                                   true);

}  // namespace

GlobalArray<tdc::i32>& global_int_array() { return arrays().ints; }
GlobalArray<tdc::i64>& global_int64_array() { return arrays().int64s; }
GlobalArray<tdc::f32>& global_float_array() { return arrays().floats; }
GlobalTextArray& global_text_array() { return arrays().texts; }

void engine_global_arrays_free() {
    release(arrays().ints);
    release(arrays().int64s);
    release(arrays().floats);
    tdc::journal("engine.global_arrays_freed");
}

void engine_global_array_char_free() {
    GlobalTextArray& texts = arrays().texts;
    {
        tdc::ThreadLockGuard guard(texts.lock);
        texts.block.reset();
        texts.count = 0;
        texts.max_length = 0;
    }
    tdc::journal("engine.global_text_array_freed");
}

}  // namespace tdn
