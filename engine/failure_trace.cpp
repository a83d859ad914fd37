#include "engine/failure_trace.h"

#include <cstdarg>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/library_teardown.h"
#include "engine/text_format.h"
#include "tdc/clock.h"
#include "tdc/failure_report.h"
#include "tdc/log.h"

namespace tdn {
namespace {

constexpr tdc::u64 kQuietMilliseconds = 1000;
constexpr size_t kTextMax = 1023;
// Subjects come from scripts, so their sites are not a fixed set: past this many sites, those
// quiet for a second are forgotten (their next failure traces at once, as it would anyway).
constexpr size_t kSitesKept = 4096;
constexpr size_t kSubjectMax = 256;

// A site and the name it fails under: entries that share one reader (each passing its own name)
// collapse their repeats apart.
using SiteKey = std::tuple<std::string_view, tdc::u32, std::string_view, std::string>;

struct SiteState {
    tdc::u64 last_trace = 0;  // steady milliseconds
    unsigned long long repeats = 0;
};

struct Sites {
    std::mutex lock;
    std::map<SiteKey, SiteState> states;
};

// Never destroyed: host threads may still fail while the library's static objects go. The
// library's teardown empties it.
Sites& sites() {
    static auto* s = new Sites;
    return *s;
}

[[maybe_unused]] const bool teardown_registered = (library_teardown_add(&failure_traces_reset), true);

// "bool tdn_window_has_focus(u32, u32*)" names tdn_window_has_focus.
std::string_view function_of(const CallSite& site) {
    constexpr std::string_view kUnnamed = "{anonymous}::";
    std::string_view name = site.function_name();
    name = name.substr(0, name.find('('));
    const size_t space = name.rfind(' ');
    if (space != std::string_view::npos) name.remove_prefix(space + 1);
    if (name.substr(0, kUnnamed.size()) == kUnnamed) name.remove_prefix(kUnnamed.size());
    return name;
}

void forget_quiet_sites(Sites& s, tdc::u64 now) {
    for (auto it = s.states.begin(); it != s.states.end();)
        it = now - it->second.last_trace >= kQuietMilliseconds ? s.states.erase(it) : std::next(it);
}

// The site's trace, unless it traced less than a second ago for the same subject.
void trace_failure(const CallSite& site, std::string_view name, std::string_view subject, const char* format,
                   va_list args) {
    const tdc::u64 now = tdc::steady_milliseconds();
    unsigned long long repeats = 0;
    {
        Sites& s = sites();
        std::lock_guard guard(s.lock);
        std::string key(name);
        if (!subject.empty()) {
            key += '\n';  // no function name holds one
            key += subject.substr(0, kSubjectMax);
        }
        if (s.states.size() >= kSitesKept) forget_quiet_sites(s, now);
        auto [it, first] = s.states.try_emplace(
            SiteKey{site.file_name(), site.line(), site.function_name(), std::move(key)});
        SiteState& state = it->second;
        if (!first && now - state.last_trace < kQuietMilliseconds) {
            ++state.repeats;
            return;
        }
        repeats = state.repeats;
        state = SiteState{now, 0};
    }
    const std::string text = format ? text_vformat(kTextMax, format, args) : std::string();
    const int length = static_cast<int>(name.size());
    if (repeats)
        tdc::LogMgr::get().tracef_warning("%.*s: %s (%llu more since the last trace)", length, name.data(),
                                          text.c_str(), repeats);
    else
        tdc::LogMgr::get().tracef_warning("%.*s: %s", length, name.data(), text.c_str());
}

// The core library's failures join the trace under their own sites.
void trace_core_failure(const char* file, const char* function, unsigned line, const char* text) {
    fail_at(CallSite{file, function, line}, "%s", text);
}

[[maybe_unused]] const bool core_route_set = (tdc::set_failure_route(&trace_core_failure), true);

}  // namespace

bool fail_at(const CallSite& site, const char* format, ...) {
    va_list args;
    va_start(args, format);
    trace_failure(site, function_of(site), {}, format, args);
    va_end(args);
    return false;
}

bool fail_about(const CallSite& site, const char* subject, const char* format, ...) {
    va_list args;
    va_start(args, format);
    trace_failure(site, function_of(site), subject ? subject : "", format, args);
    va_end(args);
    return false;
}

bool fail_as(const CallSite& site, const char* name, const char* format, ...) {
    va_list args;
    va_start(args, format);
    trace_failure(site, name ? name : "", {}, format, args);
    va_end(args);
    return false;
}

void failure_traces_reset() {
    Sites& s = sites();
    std::lock_guard guard(s.lock);
    s.states.clear();
}

}  // namespace tdn
