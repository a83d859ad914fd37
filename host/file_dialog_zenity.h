#pragma once
// The file dialogs of tordane --window: zenity's file selection, started without a shell and
// waited for on the calling thread; the chosen path is what zenity writes to its standard output.

#include <string>
#include <vector>

#include "os/desktop.h"

namespace host {

// zenity's arguments: the kind's switches, the default path (a folder is given with a trailing "/",
// so that the dialog opens in it) and one --file-filter per filter entry (entries separated by ";",
// each a list of extensions or "*" patterns separated by ",").
std::vector<std::string> zenity_file_dialog_arguments(os::Desktop::FileDialog kind, const std::string& filter,
                                                      const std::string& default_path);

// True with the chosen path; false when cancelled, or with `why` when zenity could not show it.
bool zenity_file_dialog(os::Desktop::FileDialog kind, const std::string& filter,
                        const std::string& default_path, std::string* chosen, std::string* why);

}  // namespace host
