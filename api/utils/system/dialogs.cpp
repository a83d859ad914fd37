// The file dialogs, shown by the desktop (os/desktop.h). The caller's buffer has no size: it holds
// the 1024 bytes that the header documents, and a longer path is cut there.

#include <string>

#include "engine/failure_trace.h"
#include "os/desktop.h"
#include "os/files.h"
#include "tdc/text.h"
#include "tdn/os_services.h"

namespace {

bool show(os::Desktop::FileDialog kind, const char* filter, const char* default_path, char* path,
          const tdn::CallSite& site) {
    if (!path) return tdn::fail_at(site, "a null path buffer");
    path[0] = '\0';
    std::string start = default_path ? default_path : "";
    // A file to save may be new; a file or folder to open must be there, else the dialog starts
    // where it would without one.
    if (!start.empty() && kind != os::Desktop::FileDialog::save &&
        os::file_kind(start) == os::FileKind::missing) {
        tdn::fail_at(site, "the default path %s is not there", start.c_str());
        start.clear();
    }
    std::string chosen;
    if (!os::desktop().file_dialog(kind, filter ? filter : "", start, &chosen) || chosen.empty())
        return false;
    tdc::utils::copy_text_to_caller(path, kTdnDialogPathBytes, chosen);
    return true;
}

}  // namespace

bool tdn_utils_nfd_open_dialog(const char* filter, const char* default_path, char* path) {
    return show(os::Desktop::FileDialog::open, filter, default_path, path, tdn::CallSite::current());
}

bool tdn_utils_nfd_save_dialog(const char* filter, const char* default_path, char* path) {
    return show(os::Desktop::FileDialog::save, filter, default_path, path, tdn::CallSite::current());
}

bool tdn_utils_nfd_pick_folder(const char* default_path, char* path) {
    return show(os::Desktop::FileDialog::folder, nullptr, default_path, path, tdn::CallSite::current());
}
