#pragma once
// The stop request for running scripts. A host (or its signal handler) makes it when a script holds
// a frame or the engine's stop too long; a running Lua script or Wren fiber then fails with the
// error "script interrupted", traced like any script error, and its caller goes on.
//
// The request is one process-wide flag. It stands until the engine begins its next frame or its
// stop, which clear it: it interrupts the runs under way when it is made and those that start
// before then, never a later frame's. Lua states notice it through a count hook that a watcher
// thread sets on them when a request comes (so that a state costs nothing while none does);
// the Wren interpreter asks at its loops and calls.

namespace tdn {

inline constexpr const char* kScriptInterruptedMessage = "script interrupted";

// One atomic store: any thread, also a signal handler.
void script_interrupt_request();
void script_interrupt_clear();
bool script_interrupt_requested();
// Counts the requests, so that a watcher sees each one, also one cleared before it looked.
unsigned script_interrupt_request_count();

}  // namespace tdn
