#pragma once
// The message boxes of tordane --window: zenity's dialogs, started without a shell and waited for
// on the calling thread, as a modal box holds it.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// zenity's arguments for a box of the style (0 plain, 0x10 error, 0x20 question, 0x30 warning),
// modal to the X window `owner` (0: none). The question has one OK button, as the engine's
// question box does; the text is shown as it stands, never read as markup.
std::vector<std::string> zenity_arguments(unsigned long owner, const std::string& body,
                                          const std::string& caption, std::uint32_t style);

// Shows the box and answers 1 (OK) once it is closed, however it was closed: an OK-only box has no
// other answer. 0, with `why`, when zenity could not show it.
int zenity_message_box(unsigned long owner, const std::string& body, const std::string& caption,
                       std::uint32_t style, std::string* why);

}  // namespace host
