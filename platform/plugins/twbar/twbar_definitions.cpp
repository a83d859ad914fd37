// Definition texts: blank-separated key=value pairs, a value with blanks quoted with '. The pairs
// are applied to a copy of the bar or variable, which replaces it only when every pair read.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "twbar_bars.h"

namespace twbar_plugin {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// These four characters separate the target, the pairs and the numbers; any other character
// belongs to the word it stands in.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One word at `*p`: quoted with ' (blanks kept) or up to the next blank; '=' ends a bare word when
// `stop_at_equals`. False for a quote left open.
bool read_word(const char** p, bool stop_at_equals, std::string* out) {
    // `*p` moves only on success, to just after the bare word or the closing quote, so the caller
    // can test there for '=' or a blank.
    const char* s = *p;
    out->clear();
    if (*s == '\'') {
        // A quote has no escape: the next ' closes the word, so a quoted text cannot hold one
        // itself.
        const char* end = std::strchr(s + 1, '\'');
        if (!end) return false;
        out->assign(s + 1, end);
        *p = end + 1;
        return true;
    }
    while (*s && !is_blank(*s) && !(stop_at_equals && *s == '=')) out->push_back(*s++);
    *p = s;
    return true;
}

// The pairs from `*p` to the end; false with the reason.
bool read_pairs(const char* p, Pairs* pairs, std::string* why) {
    // Key and value must touch the '=': "label = x" is refused, as the key is followed by a blank.
    // A bare value runs to the next blank, so "label=a=b" gives the value "a=b". Order and repeats
    // are kept, so the later of two equal keys wins when the pairs are applied.
    for (;;) {
        while (is_blank(*p)) ++p;
        if (!*p) return true;
        std::string key, value;
        if (!read_word(&p, true, &key)) return *why = "a quote is left open", false;
        // An empty key comes from text such as "=5"; the message quotes at most 64 bytes of a key.
        if (key.empty() || *p != '=')
            return *why = "\"" + key.substr(0, 64) + "\" is no key=value pair", false;
        ++p;
        if (!read_word(&p, false, &value))
            return *why = "the value of " + key + " leaves a quote open", false;
        // A bare value ends at a blank or at the end of the text, so this catches quoted ones such
        // as label='a'b.
        if (*p && !is_blank(*p)) return *why = "the value of " + key + " runs on past its quote", false;
        pairs->emplace_back(std::move(key), std::move(value));
    }
}

// Numbers of a value: exactly `count` of them, finite.
bool read_numbers(const std::string& value, int count, double* out) {
    // With `count` 2, "10 20" reads, "10" fails for want of a second number and "10 20 30" fails
    // at the closing test. On failure `out` may be partly filled, so callers must look at the
    // result first.
    const char* s = value.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        // strtod does not clear errno, so an older ERANGE would otherwise fail a good number.
        errno = 0;
        const double d = std::strtod(s, &end);
        // strtod also accepts "nan" and "inf", which the finite test turns away.
        if (end == s || errno == ERANGE || !std::isfinite(d)) return false;
        out[i] = d;
        s = end;
    }
    while (is_blank(*s)) ++s;
    return *s == '\0';
}

// The spelling is exact, so "True" or "yes" fails and leaves `out` as it was.
bool read_flag(const std::string& value, bool* out) {
    if (value == "true" || value == "1") return *out = true, true;
    if (value == "false" || value == "0") return *out = false, true;
    return false;
}

}  // namespace

bool TwBarPlugin::text_fits(const char* text, const char* op) {
    // Counting stops one byte past the limit, which is enough to tell that a text is too long
    // without walking all of it.
    const size_t n = strnlen(text, tdc::kTwBarMaxDefinition + 1);
    return n <= tdc::kTwBarMaxDefinition || refuse(op, "the definition is longer than %llu bytes",
                                                   static_cast<unsigned long long>(tdc::kTwBarMaxDefinition));
}

// Used for a bar still being created and for one already listed. The bar object stays in place and
// gets new contents, so pointers to the bar hold; on any refusal it is unchanged.
bool TwBarPlugin::apply_bar_pairs(Bar* bar, const char* text, const char* op) {
    if (!text_fits(text, op)) return false;
    Pairs pairs;
    std::string why;
    if (!read_pairs(text, &pairs, &why))
        return refuse(op, "bar \"%.64s\": %s", bar->name.c_str(), why.c_str());
    // The copy is made field by field to leave out the variables and rows, which are moved across
    // at the end. A field added to Bar must be carried over here too, or each definition would
    // reset it.
    Bar b = {};
    b.id = bar->id, b.name = bar->name, b.label = bar->label, b.x = bar->x, b.y = bar->y;
    b.width = bar->width, b.height = bar->height, b.alpha = bar->alpha, b.visible = bar->visible;
    b.iconified = bar->iconified;
    for (int i = 0; i < 3; ++i) b.colour[i] = bar->colour[i];
    for (const auto& [key, value] : pairs) {
        double n[3];
        bool ok = true;
        if (key == "label") {
            // A label that is too long is cut, not refused.
            b.label = value.substr(0, tdc::kTwBarMaxLabel);
        } else if (key == "position") {
            // The range is tested before the casts, which drop the fraction toward zero: '10.9
            // -3.5' becomes 10 and -3. Negative positions are allowed, so a bar may lie partly
            // outside the display.
            ok = read_numbers(value, 2, n) && std::fabs(n[0]) <= tdc::kTwBarMaxSide &&
                 std::fabs(n[1]) <= tdc::kTwBarMaxSide;
            if (ok) b.x = static_cast<int>(n[0]), b.y = static_cast<int>(n[1]);
        } else if (key == "size") {
            // Height 0 is allowed and means that drawn_height() works the height out from the
            // rows; width has no such meaning and must be at least 1.
            ok = read_numbers(value, 2, n) && n[0] >= 1 && n[1] >= 0 && n[0] <= tdc::kTwBarMaxSide &&
                 n[1] <= tdc::kTwBarMaxSide;
            if (ok) b.width = static_cast<int>(n[0]), b.height = static_cast<int>(n[1]);
        } else if (key == "color") {
            // Colour and alpha are kept on the 0 to 255 scale here; draw() divides them by 255.
            ok = read_numbers(value, 3, n);
            for (int i = 0; ok && i < 3; ++i) ok = n[i] >= 0 && n[i] <= 255;
            for (int i = 0; ok && i < 3; ++i) b.colour[i] = static_cast<float>(n[i]);
        } else if (key == "alpha") {
            ok = read_numbers(value, 1, n) && n[0] >= 0 && n[0] <= 255;
            if (ok) b.alpha = static_cast<float>(n[0]);
        } else if (key == "visible") {
            ok = read_flag(value, &b.visible);
        } else if (key == "iconified") {
            ok = read_flag(value, &b.iconified);
        } else {
            return refuse(op, "bar \"%.64s\": no bar key \"%.64s\"", bar->name.c_str(), key.c_str());
        }
        if (!ok)
            return refuse(op, "bar \"%.64s\": %s='%.64s' does not read", bar->name.c_str(), key.c_str(),
                          value.c_str());
    }
    // Moved only after every pair has been accepted, since an earlier return would otherwise leave
    // the original bar without its contents.
    b.vars = std::move(bar->vars);
    b.rows = std::move(bar->rows);
    *bar = std::move(b);
    return true;
}

// Limits and step may be given in later definitions too, and those not mentioned keep their
// values. The variable's value is not touched here; limits take effect when it is next moved.
bool TwBarPlugin::apply_var_pairs(Var* var, const char* text, const char* op) {
    if (!text_fits(text, op)) return false;
    Pairs pairs;
    std::string why;
    if (!read_pairs(text, &pairs, &why))
        return refuse(op, "variable \"%.64s\": %s", var->name.c_str(), why.c_str());
    Var v = *var;
    for (const auto& [key, value] : pairs) {
        double n = 0;
        bool ok = true;
        if (key == "label") {
            v.label = value.substr(0, tdc::kTwBarMaxLabel);
        } else if (key == "min") {
            ok = read_numbers(value, 1, &n);
            if (ok) v.min = n, v.has_min = true;
        } else if (key == "max") {
            ok = read_numbers(value, 1, &n);
            if (ok) v.max = n, v.has_max = true;
        } else if (key == "step") {
            // The step must be above 0 because the input code takes any other value as "use the
            // default for the type".
            ok = read_numbers(value, 1, &n) && n > 0;
            if (ok) v.step = n;
        } else if (key == "readonly") {
            ok = read_flag(value, &v.readonly);
        } else {
            return refuse(op, "variable \"%.64s\": no variable key \"%.64s\"", var->name.c_str(),
                          key.c_str());
        }
        if (!ok)
            return refuse(op, "variable \"%.64s\": %s='%.64s' does not read", var->name.c_str(), key.c_str(),
                          value.c_str());
    }
    // Tested after all pairs, so their order does not matter: with an old max of 3, "min=5 max=10"
    // passes although min alone would not. Equal limits are allowed.
    if (v.has_min && v.has_max && v.min > v.max)
        return refuse(op, "variable \"%.64s\": min %g is above max %g", var->name.c_str(), v.min, v.max);
    *var = std::move(v);
    return true;
}

// The first word names "bar" or "bar/variable" and the rest holds the pairs. A target without
// pairs succeeds and changes nothing.
bool TwBarPlugin::define(const char* definition) {
    Lock lock(mutex_);
    if (!definition) return refuse("define", "no definition");
    if (!text_fits(definition, "define")) return false;
    const char* p = definition;
    while (is_blank(*p)) ++p;
    std::string target;
    // '=' does not end the target. Quotes must enclose the whole of it, as in 'my bar/speed',
    // because the word ends at the closing quote.
    if (!read_word(&p, false, &target)) return refuse("define", "a quote is left open");
    if (target.empty()) return refuse("define", "the definition names no bar");
    // The first slash splits the target: "main/a/b" means variable "a/b" of bar "main". Without a
    // slash the whole word is the bar's name.
    const size_t slash = target.find('/');
    const std::string bar_name = target.substr(0, slash);
    Bar* bar = find_bar_by_name(bar_name);
    if (!bar) return refuse("define", "no bar named \"%.64s\"", bar_name.c_str());
    if (slash == std::string::npos) return apply_bar_pairs(bar, p, "define");
    const std::string var_name = target.substr(slash + 1);
    for (Var& v : bar->vars)
        if (v.name == var_name) return apply_var_pairs(&v, p, "define");
    return refuse("define", "bar \"%.64s\" has no variable named \"%.64s\"", bar_name.c_str(),
                  var_name.c_str());
}

}  // namespace twbar_plugin
