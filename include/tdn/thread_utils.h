#pragma once
// Network messages and thread control, for demos whose work is spread over threads.
//
// Network messages: a first-in first-out queue of texts in the kernel that the host (or native
// code that receives data) fills and scripts empty one message at a time; the engine never pushes
// one. Every call holds the queue's lock for its whole access and answers false without a kernel.
// A taken message is copied into the caller's buffer of `len` bytes: at most len − 1 characters,
// then zeros up to len, so the copy is always terminated; the out length (optional) receives the
// number of characters copied. A message longer than that is cut, traced as a warning with both
// lengths, and still removed: one take takes one message.
//
// Thread control: a thread handle is the address of the thread's record in a process-wide table,
// made the first time the thread asks and never freed (handles are never closed); thread ids are
// small numbers of the engine, never 0. Suspend and resume act only on the Lua script threads that
// the engine starts (tdn_utils_execute_script): a suspended thread stops at its next Lua
// instruction (one inside a C call, a sleep or a lock, stops once it is back in Lua) until it is
// resumed as often, or until the engine's stop lets it go on. Any other handle gets 0xFFFFFFFF.

#include "tdn/export.h"

// Appends a copy of the text; false for a null text.
TDN_API bool tdn_utils_network_messages_push(const char* text);
// Takes the oldest message. False when the queue is empty (the out length becomes 0), and, traced,
// for a null buffer or a len of 0 (the message stays).
TDN_API bool tdn_utils_network_messages_pop(char* buffer, unsigned long long len, unsigned long long* length);
// The number of queued messages; a null out receives nothing and the call still answers true.
TDN_API bool tdn_utils_network_messages_get_num_(unsigned long long* count);
// As pop, for the message at that index (0: the oldest); the later ones move up by one. False for
// an index not below the number of messages.
TDN_API bool tdn_utils_network_messages_get_by_index(unsigned long long index, char* buffer,
                                                     unsigned long long len, unsigned long long* length);
TDN_API bool tdn_utils_network_messages_clear();

// Bit k of the mask stands for processor k. False when the system refuses the mask (0 among them).
TDN_API bool tdn_utils_set_thread_affinity_mask(unsigned int mask);
// The same for the handle's thread while it runs; false for any other handle.
TDN_API bool tdn_utils_set_thread_affinity_mask_v2(void* thread, unsigned int mask);
// A handle that names the calling thread.
TDN_API void* tdn_utils_get_thread_handle();
TDN_API bool tdn_utils_get_thread_id(int* id);
// The previous suspend count goes to `count` (optional), 0xFFFFFFFF (traced) for a handle that
// names no running script thread of the engine. Always true.
TDN_API bool tdn_utils_suspend_thread(void* thread, unsigned int* count);
TDN_API bool tdn_utils_resume_thread(void* thread, unsigned int* count);
// Always false, traced: no thread can be ended safely from outside on this platform. A script
// thread ends when its script returns, or at the engine's stop.
TDN_API bool tdn_utils_terminate_thread(void* thread, unsigned int exit_code);
