#include "message_box_zenity.h"

#include "os/process.h"

namespace host {

namespace {

constexpr std::uint32_t kIconMask = 0xF0;
constexpr std::uint32_t kIconError = 0x10;
constexpr std::uint32_t kIconQuestion = 0x20;
constexpr std::uint32_t kIconWarning = 0x30;

// zenity's statuses for a box that was shown: closed with OK (0), or by Escape or the window's
// close button (1).
constexpr int kClosedWithOk = 0;
constexpr int kClosedOtherwise = 1;

}  // namespace

std::vector<std::string> zenity_arguments(unsigned long owner, const std::string& body,
                                          const std::string& caption, std::uint32_t style) {
    std::vector<std::string> args{"zenity"};
    switch (style & kIconMask) {
        case kIconError:
            args.emplace_back("--error");
            break;
        case kIconWarning:
            args.emplace_back("--warning");
            break;
        case kIconQuestion:
            args.emplace_back("--info");
            args.emplace_back("--icon-name=dialog-question");
            break;
        default:
            args.emplace_back("--info");
            break;
    }
    // The "=" forms: a caption or text that begins with "-" is still a value.
    args.push_back("--title=" + caption);
    args.push_back("--text=" + body);
    args.emplace_back("--no-markup");
    if (owner) {
        args.emplace_back("--modal");
        args.push_back("--attach=" + std::to_string(owner));
    }
    return args;
}

int zenity_message_box(unsigned long owner, const std::string& body, const std::string& caption,
                       std::uint32_t style, std::string* why) {
    int status = 0;
    if (!os::run_and_wait(zenity_arguments(owner, body, caption, style), &status, why)) return 0;
    if (status == kClosedWithOk || status == kClosedOtherwise) return 1;
    *why = "zenity ended with status " + std::to_string(status);
    return 0;
}

}  // namespace host
