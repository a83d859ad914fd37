#pragma once
// What the engine frees when its library is unloaded (the engine object itself stays: host threads
// may still call in while the process exits). Each owner of a process-wide object registers its
// teardown here once; they run in the reverse order of registration.

namespace tdn {

void library_teardown_add(void (*teardown)());

}  // namespace tdn
