// The L-system shape: a word rewritten by its rules, then walked by a turtle that leaves a box at
// every drawn step.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "mesh_shape_kit.h"
#include "tdc/mesh_shapes.h"

namespace tdc {

using namespace shape_kit;

namespace {

// Past these the build fails before the word is written out.
constexpr u64 kMaxWord = u64{1} << 20;
// The length limit alone does not bound the work: a rule such as F=F never makes the word longer,
// so the number of passes has a limit of its own.
constexpr u64 kMaxIterations = 32;

// Both tables are indexed by the symbol's byte value. The flag tells an empty rule, which deletes
// its symbol, from no rule at all, which leaves the symbol as it is.
struct Grammar {
    std::string start;
    std::array<std::string, 256> rules;
    std::array<bool, 256> has_rule{};
};

// Reads "start;X=...;Y=...": for "F; F=F+F" the start word is "F" and the rule of 'F' is "F+F".
// Empty parts after the start are skipped, a later rule for the same symbol replaces the earlier
// one, and any other part without '=' as its second character fails the parse.
bool parse(std::string_view text, Grammar* out) {
    std::string clean;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') clean += c;
    size_t from = 0;
    bool first = true;
    // Equality is let through so that an empty text still yields one part, the empty start word.
    // When no ';' is left, from becomes size + 1 and the loop ends.
    while (from <= clean.size()) {
        size_t to = clean.find(';', from);
        if (to == std::string::npos) to = clean.size();
        const std::string_view part(clean.data() + from, to - from);
        if (first) {
            out->start = part;
            first = false;
        } else if (!part.empty()) {
            if (part.size() < 2 || part[1] != '=') return false;
            // A plain char may be signed, and a byte above 127 would then be a negative index.
            const auto symbol = static_cast<unsigned char>(part[0]);
            out->rules[symbol] = part.substr(2);
            out->has_rule[symbol] = true;
        }
        from = to + 1;
    }
    return true;
}

// The symbol counts of the word after the rewritings, without writing it: false when it would
// grow past kMaxWord.
bool count(const Grammar& grammar, u64 iterations, std::array<u64, 256>* counts) {
    counts->fill(0);
    for (char c : grammar.start) ++(*counts)[static_cast<unsigned char>(c)];
    for (u64 step = 0; step < iterations; ++step) {
        // Each pass counts into a fresh table, because the symbols of a word are all rewritten at
        // once from the old word.
        std::array<u64, 256> next{};
        for (u32 c = 0; c < 256; ++c) {
            if (!(*counts)[c]) continue;
            if (!grammar.has_rule[c]) {
                next[c] = plus(next[c], (*counts)[c]);
                continue;
            }
            // Every occurrence of c brings one d for each place d has in the rule. With start F
            // and F=F+F, one pass gives F 2 and '+' 1, the next F 4 and '+' 3, which is the word
            // F+F+F+F.
            for (char d : grammar.rules[c])
                next[static_cast<unsigned char>(d)] = plus(next[static_cast<unsigned char>(d)], (*counts)[c]);
        }
        u64 total = 0;
        for (u64 n : next) total = plus(total, n);
        // Checked after each pass and not just at the end, since lsystem() writes out the
        // intermediate words too.
        if (total > kMaxWord) return false;
        *counts = next;
    }
    return true;
}

// The three directions stay perpendicular and of length one, with heading x left = up. The turns
// and the box both rely on this.
struct Turtle {
    vec3 position;
    vec3 heading{0, 1, 0}, left{-1, 0, 0}, up{0, 0, 1};
};

// Turns the pair (a, b) by the angle in their plane.
void turn(vec3* a, vec3* b, f32 angle) {
    const f32 c = std::cos(angle), s = std::sin(angle);
    // Both results are computed from the old pair before either is stored. At 90 degrees a becomes
    // the old b, and b becomes the old a reversed.
    const vec3 na = *a * c + *b * s, nb = *b * c - *a * s;
    *a = na;
    *b = nb;
}

// A box from the turtle's place one step along its heading.
void step_box(ShapeGeometry* g, const Turtle& t) {
    constexpr f32 half = 0.05f;
    const vec3 end = t.position + t.heading;
    const vec3 l = t.left * half, u = t.up * half;
    // The corners run in the same order at both ends, so side k lies between corners k and k + 1.
    // The directions in sides[] follow that order: corners 0 and 1 share the -up side, 1 and 2 the
    // left side.
    const vec3 corners[2][4] = {
        {t.position - l - u, t.position + l - u, t.position + l + u, t.position - l + u},
        {end - l - u, end + l - u, end + l + u, end - l + u}};
    polygon(g, {corners[0][0], corners[0][1], corners[0][2], corners[0][3]}, t.heading * -1.0f);
    polygon(g, {corners[1][0], corners[1][1], corners[1][2], corners[1][3]}, t.heading);
    const vec3 sides[4] = {t.up * -1.0f, t.left, t.up, t.left * -1.0f};
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        polygon(g, {corners[0][k], corners[0][n], corners[1][n], corners[1][k]}, sides[k]);
    }
}

}  // namespace

bool MeshParShape::lsystem(ShapeGeometry* g) const {
    Grammar grammar;
    if (!has_text_ || !parse(text_, &grammar)) return false;
    const u64 iterations = at_least(lsystem_[0], kMinSubdivisions);
    std::array<u64, 256> counts;
    if (iterations > kMaxIterations || !count(grammar, iterations, &counts)) return false;
    // count() follows the same rules as the rewriting below, so this is the exact number of boxes.
    // Each has six faces of four corners, hence 24 vertices and 12 triangles.
    const u64 steps = counts[static_cast<unsigned char>('F')];
    if (!g->reserve(times(steps, 24), times(steps, 12))) return false;

    std::string word = grammar.start;
    for (u64 step = 0; step < iterations; ++step) {
        std::string next;
        next.reserve(word.size() * 2);
        // Text put in by a rule goes to next and is not looked at again until the following pass,
        // which keeps the result in step with count().
        for (char c : word) {
            const auto symbol = static_cast<unsigned char>(c);
            if (grammar.has_rule[symbol])
                next += grammar.rules[symbol];
            else
                next += c;
        }
        word.swap(next);
    }

    // The stored angle is in whole degrees, while the turns take radians.
    const f32 angle = static_cast<f32>(lsystem_[1]) * kPi / 180.0f;
    Turtle turtle;
    std::vector<Turtle> kept;
    for (char c : word) {
        switch (c) {
            case 'F':
                step_box(g, turtle);
                turtle.position = turtle.position + turtle.heading;
                break;
            case 'f':
                turtle.position = turtle.position + turtle.heading;
                break;
            case '+':
                // A positive angle swings the heading towards left. The other turns work the same
                // way on their own pair: '&' moves the heading away from up, and '\\' rolls left
                // towards up.
                turn(&turtle.heading, &turtle.left, angle);
                break;
            case '-':
                turn(&turtle.heading, &turtle.left, -angle);
                break;
            case '&':
                turn(&turtle.heading, &turtle.up, -angle);
                break;
            case '^':
                turn(&turtle.heading, &turtle.up, angle);
                break;
            case '\\':
                turn(&turtle.left, &turtle.up, angle);
                break;
            case '/':
                turn(&turtle.left, &turtle.up, -angle);
                break;
            case '|':
                // A half turn about up. Reversing two of the three directions keeps the frame's
                // handedness, and it is exact where cos and sin would round.
                turtle.heading = turtle.heading * -1.0f;
                turtle.left = turtle.left * -1.0f;
                break;
            case '[':
                // The whole turtle is kept, position and directions, so a branch ends by going on
                // from where it began.
                kept.push_back(turtle);
                break;
            case ']':
                // A ']' without its '[' is ignored, as back() on an empty vector is undefined.
                if (!kept.empty()) {
                    turtle = kept.back();
                    kept.pop_back();
                }
                break;
            default:
                // Other symbols serve only the rewriting. They draw nothing but still count
                // towards kMaxWord.
                break;
        }
    }
    return true;
}

}  // namespace tdc
