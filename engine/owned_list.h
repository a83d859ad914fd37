#pragma once
// A list that owns its entries and guards itself: every operation holds the list's own lock and
// calls nothing outside the list while it does. Entries are freed by the deleter when the list
// goes, or come out whole (take_all) for a teardown that releases them in its own order first;
// they are always freed outside the lock.
//
// Entries come in as plain pointers too (push_back adopts them), and clear() gives them all up
// unfreed, as unique_ptr::release does: for a caller that listed objects it keeps owning.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "tdc/thread.h"

namespace tdn {

template <class T, class Deleter = std::default_delete<T>>
class OwnedList {
public:
    using Owned = std::unique_ptr<T, Deleter>;

    OwnedList() = default;
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;
    ~OwnedList() { destroy_all(); }

    // Adopts the entry (null adds nothing) and answers it.
    T* add(Owned entry) {
        T* raw = entry.get();
        if (!raw) return nullptr;
        tdc::ThreadLockGuard guard(lock_);
        items_.push_back(std::move(entry));
        return raw;
    }
    T* push_back(T* entry) { return add(Owned(entry)); }

    // The first entry the predicate accepts; null when none does.
    template <class Pred>
    T* find_if(Pred pred) const {
        tdc::ThreadLockGuard guard(lock_);
        for (const Owned& e : items_)
            if (pred(*e)) return e.get();
        return nullptr;
    }

    // Runs `fn` on the first entry the predicate accepts, with the list's lock held, so that the
    // lookup and the whole read or write are one step for other threads; answers whether one did.
    // Neither may call anything that takes a lock.
    template <class Pred, class Fn>
    bool visit_first_if(Pred pred, Fn fn) const {
        tdc::ThreadLockGuard guard(lock_);
        for (const Owned& e : items_)
            if (pred(*e)) {
                fn(*e);
                return true;
            }
        return false;
    }

    // The first entry the predicate accepts, out of the list (the others keep their order); null
    // when none does.
    template <class Pred>
    Owned take_first_if(Pred pred) {
        tdc::ThreadLockGuard guard(lock_);
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (pred(**it)) {
                Owned out = std::move(*it);
                items_.erase(it);
                return out;
            }
        return nullptr;
    }

    // The first entry that is `entry`, out of the list (the others keep their order); null when
    // none is.
    Owned take(const T* entry) {
        tdc::ThreadLockGuard guard(lock_);
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->get() == entry) {
                Owned out = std::move(*it);
                items_.erase(it);
                return out;
            }
        return nullptr;
    }

    // Every entry, in order, out of the list.
    std::vector<Owned> take_all() {
        std::vector<Owned> out;
        tdc::ThreadLockGuard guard(lock_);
        out.swap(items_);
        return out;
    }
    // Frees every entry, in order; the list is empty after.
    void destroy_all() {
        std::vector<Owned> gone = take_all();
        for (Owned& e : gone) e.reset();
    }
    // Forgets every entry without freeing it (see above).
    void clear() {
        for (Owned& e : take_all()) static_cast<void>(e.release());
    }

    size_t size() const {
        tdc::ThreadLockGuard guard(lock_);
        return items_.size();
    }
    bool empty() const { return size() == 0; }

private:
    mutable tdc::ThreadLock lock_;
    std::vector<Owned> items_;
};

}  // namespace tdn
