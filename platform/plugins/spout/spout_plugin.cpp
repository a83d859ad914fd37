// The texture-sharing plugin file: with no sharing service on this system, senders are kept here
// with what was sent to them.

#include <climits>
#include <map>
#include <mutex>
#include <string>

#include "tdc/journal.h"
#include "tdc/log.h"
#include "tdc/spout_plugin.h"
#include "tdc/texture.h"

namespace spout_plugin {

// The size given at creation and the size of the last send are kept apart; they are not compared,
// so a send may differ from what was declared.
struct Sender {
    std::string name;
    int width = 0;
    int height = 0;
    unsigned long long sent = 0;
    unsigned long long last_id = 0;
    int last_width = 0;
    int last_height = 0;
};

class Spout final : public tdc::SpoutPlugin {
public:
    bool init() override { return true; }
    void terminate() override {
        // next_id_ is not reset, so ids handed out before do not match senders created later.
        std::lock_guard lock(mutex_);
        senders_.clear();
    }

    int create_sender(const char* name, int width, int height) override {
        std::lock_guard lock(mutex_);
        if (!name || !*name) return refuse("create_sender", "no sender name");
        if (width < 1 || height < 1) return refuse("create_sender", "a size below 1");
        // Names are unique among living senders only; once a sender is killed its name can be used
        // again, under a new id.
        for (const auto& [id, s] : senders_)
            if (s.name == name) return refuse("create_sender", "a sender of that name exists");
        // Checked before the increment below, which would overflow.
        if (next_id_ == INT_MAX) return refuse("create_sender", "no sender ids are left");
        // Incremented first, so ids begin at 1 and 0 is left to mean refusal.
        senders_[++next_id_] = Sender{name, width, height};
        tdc::journal("spout.create_sender " + std::to_string(next_id_) + " " + name + " " +
                     std::to_string(width) + "x" + std::to_string(height));
        return next_id_;
    }

    bool kill_sender(int sender) override {
        std::lock_guard lock(mutex_);
        if (!senders_.erase(sender)) return refuse("kill_sender", "no such sender");
        tdc::journal("spout.kill_sender " + std::to_string(sender));
        return true;
    }

    // Reads the texture before any locking; sent takes the mutex, which is not recursive, so it
    // must not be held here.
    bool send_texture(int sender, tdc::Texture* texture) override {
        if (!texture) return refuse("send_texture", "no texture");
        return sent(sender, texture->getid(), static_cast<int>(texture->get_width()),
                    static_cast<int>(texture->get_height()), "send_texture");
    }

    bool send_render_target(int sender, unsigned int texture, int width, int height) override {
        return sent(sender, texture, width, height, "send_render_target");
    }

    bool register_directshow_filter(bool) override {
        return refuse("register_directshow_filter", "not offered");
    }

private:
    // Returns 0, which serves as "no sender" for create_sender and as false for the bool methods.
    // Some callers hold mutex_ and others do not, so it must not lock it.
    int refuse(const char* operation, const char* why) {
        tdc::LogMgr::get().tracef_warning("Spout plugin: %s: %s", operation, why);
        return 0;
    }
    // Common end of both send calls. Only the id and size are recorded, no pixels. A first send of
    // texture 7 at 640x480 to sender 1 journals "spout.send_texture 1 7 640x480 sent 1".
    bool sent(int sender, unsigned long long id, int width, int height, const char* operation) {
        std::lock_guard lock(mutex_);
        auto it = senders_.find(sender);
        if (it == senders_.end()) return refuse(operation, "no such sender");
        Sender& s = it->second;
        ++s.sent;
        s.last_id = id;
        s.last_width = width;
        s.last_height = height;
        tdc::journal(std::string("spout.") + operation + " " + std::to_string(sender) + " " +
                     std::to_string(id) + " " + std::to_string(width) + "x" + std::to_string(height) +
                     " sent " + std::to_string(s.sent));
        return true;
    }

    std::mutex mutex_;
    std::map<int, Sender> senders_;
    int next_id_ = 0;
};

}  // namespace spout_plugin

// Each call makes a separate plugin with its own senders and its own ids from 1.
TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new spout_plugin::Spout; }
