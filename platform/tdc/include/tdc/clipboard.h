#pragma once
// The core library's clipboard: one text for the whole process, under its own lock. Nothing is set
// until something sets it. The GUI's copy and paste go through it as well, so that a text copied in
// one GUI window pastes in another and reaches the host through the exported functions. Where the
// desktop shares a clipboard with other programs (os::Desktop::clipboard_offer, clipboard_fetch),
// each text set is offered there and a text another program offers is read from there.

#include <cstddef>
#include <string>

namespace tdc::clipboard {

// Sets the text; null clears it (back to nothing set). The text is copied whole.
void set_text(const char* text);
// Copies the text into `out` and answers true; false, leaving `out` as it is, when nothing is set.
bool get_text(std::string* out);
// Copies at most `max` bytes of the text into `out` (see get_text).
bool get_text_prefix(std::string* out, size_t max);
// Back to nothing set.
void clear();

}  // namespace tdc::clipboard
