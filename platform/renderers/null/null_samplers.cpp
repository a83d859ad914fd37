// The recording renderer's texture samplers and the Direct3D 12 extras: samplers by id with their
// codes, and the text facility as a small model (fonts by id, texts queued per font, counters).

#include "null_explicit.h"

namespace tdc {

using explicit_words::words;

namespace {

// A text as the journal shows it; a null one as "(null)".
std::string shown(const char* text) { return text ? text : "(null)"; }

}  // namespace

// Returns a copy taken under the lock, so what the caller holds stays valid after
// texture_sampler_kill destroys the entry. An unknown id gives nullopt. The downcast relies on
// texture_sampler_create putting Sampler objects in the table.
std::optional<NullRenderer::Sampler> NullRenderer::sampler(u32 id) const {
    std::lock_guard lock(explicit_->mutex);
    auto it = explicit_->samplers.find(id);
    if (it == explicit_->samplers.end()) return std::nullopt;
    return *static_cast<const Sampler*>(it->second.get());
}

std::optional<NullRenderer::Font> NullRenderer::font(i32 id) const {
    std::lock_guard lock(explicit_->mutex);
    auto it = explicit_->fonts.find(id);
    if (it == explicit_->fonts.end()) return std::nullopt;
    return it->second;
}

// Keeps the filter and address codes exactly as given, without judging them. When journal_call
// returns false, no id is used up and the caller gets nullptr.
TextureSampler* NullRenderer::texture_sampler_create(RendererGpu* gpu, i32 filter, i32 address,
                                                     f32 extra_float, u64 extra_u64) {
    if (!journal_call("texture_sampler_create", words(gpu, filter, address, extra_float, extra_u64)))
        return nullptr;
    auto s = std::make_unique<Sampler>();
    s->filter = filter;
    s->address = address;
    s->extra_float = extra_float;
    s->extra_u64 = extra_u64;
    std::lock_guard lock(explicit_->mutex);
    // The id is drawn under the lock so that two threads creating samplers cannot get the same
    // one. The fields above need no lock, because nobody else can see the object yet.
    s->id = explicit_->next_sampler++;
    // The plain pointer is taken before the move, since s is null afterwards. The table owns the
    // sampler and the caller only borrows it until texture_sampler_kill.
    TextureSampler* made = s.get();
    explicit_->samplers[s->id] = std::move(s);
    return made;
}

bool NullRenderer::texture_sampler_kill(TextureSampler* sampler) {
    if (!journal_call("texture_sampler_kill", words(static_cast<const TextureSampler*>(sampler))) || !sampler)
        return false;
    std::lock_guard lock(explicit_->mutex);
    // Erasing the entry destroys the sampler, so the caller's pointer must not be used after a
    // successful kill. The result is true only if the id was in the table.
    return explicit_->samplers.erase(sampler->id) == 1;
}

// A null sampler is still passed to the journal before the call reports false. No bound sampler is
// remembered.
bool NullRenderer::texture_sampler_bind(TextureSampler* sampler) {
    return journal_call("texture_sampler_bind", words(static_cast<const TextureSampler*>(sampler))) &&
           sampler;
}

bool NullRenderer::texture_sampler_d3d12_bind_root() {
    return journal_call("texture_sampler_d3d12_bind_root", std::string());
}

void NullRenderer::d3d12_set_graphics_root_constant_u32(u32 index, u32 value) {
    journal_call("d3d12_set_graphics_root_constant_u32", words(index, value));
}

bool NullRenderer::d3d12_bind_framebuffer(CommandList* list) {
    return journal_call("d3d12_bind_framebuffer", words(list)) && list;
}

// Only the name and size reach the Font; the two further texts and the number go to the journal
// alone. A result of 0 means that no font was made.
i32 NullRenderer::d3d12_font_create(const char* name, f32 size, const char* text_a, const char* text_b,
                                    u64 number) {
    if (!journal_call("d3d12_font_create", words(shown(name), size, shown(text_a), shown(text_b), number)))
        return 0;
    std::lock_guard lock(explicit_->mutex);
    const i32 id = explicit_->next_font++;
    Font& f = explicit_->fonts[id];
    // Building a std::string from a null pointer is undefined, so a null name is stored as an
    // empty one, while the journal shows it as "(null)".
    f.name = name ? name : "";
    f.size = size;
    return id;
}

// The six floats are journalled but not stored with the text. An unknown font or a null text
// changes nothing in the model.
void NullRenderer::d3d12_font_add_text(i32 font, f32 f1, f32 f2, f32 f3, f32 f4, f32 f5, f32 f6,
                                       const char* text) {
    if (!journal_call("d3d12_font_add_text", words(font, f1, f2, f3, f4, f5, f6, shown(text)))) return;
    std::lock_guard lock(explicit_->mutex);
    auto it = explicit_->fonts.find(font);
    if (it == explicit_->fonts.end() || !text) return;
    it->second.texts.emplace_back(text);
    // The counter runs beside the list and can fall behind it, because the resets leave texts
    // alone. Two texts give 2 texts and counter 2; after a reset, a third gives 3 texts and
    // counter 1.
    ++it->second.counter;
}

void NullRenderer::d3d12_font_reset_all_text_counters() {
    journal_call("d3d12_font_reset_all_text_counters", std::string());
    std::lock_guard lock(explicit_->mutex);
    // Only the counters go back to zero; the queued texts stay readable through font().
    for (auto& [id, f] : explicit_->fonts) f.counter = 0;
}

void NullRenderer::d3d12_font_reset_text_counter(i32 font) {
    journal_call("d3d12_font_reset_text_counter", words(font));
    std::lock_guard lock(explicit_->mutex);
    auto it = explicit_->fonts.find(font);
    // An id with no font is passed over silently. Looking it up with find, not the index operator,
    // keeps a reset from creating an empty font.
    if (it != explicit_->fonts.end()) it->second.counter = 0;
}

}  // namespace tdc
