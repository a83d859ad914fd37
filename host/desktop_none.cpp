// tordane --window where this build has no desktop of its system.

#include "desktop.h"

namespace host {

std::unique_ptr<Desktop> Desktop::open(tdn::AppEngine&, std::string* error) {
    *error = "--window is not available: tordane was built without X11";
    return nullptr;
}

}  // namespace host
