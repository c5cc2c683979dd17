#pragma once
// A list of callbacks without arguments, raised together. Callbacks may subscribe or
// unsubscribe others (or themselves) while it is being raised: a callback removed during a
// raise is not called afterwards, one added during a raise waits for the next.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace game {

class event {
public:
    using token = std::uint64_t;

    token subscribe(std::function<void()> callback) {
        entries_.push_back({++last_, std::move(callback)});
        return last_;
    }
    void unsubscribe(token t) {
        for (auto& e : entries_)
            if (e.id == t) e.id = 0;
        if (raising_ == 0) compact();
    }
    void raise() {
        ++raising_;
        std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (entries_[i].id == 0) continue;
            auto callback = entries_[i].callback;  // the list may grow while it runs
            callback();
        }
        if (--raising_ == 0) compact();
    }
    bool empty() const {
        for (auto& e : entries_)
            if (e.id != 0) return false;
        return true;
    }
    void clear() {
        for (auto& e : entries_) e.id = 0;
        if (raising_ == 0) compact();
    }

private:
    struct entry {
        token id;
        std::function<void()> callback;
    };
    void compact() {
        std::erase_if(entries_, [](const entry& e) { return e.id == 0; });
    }

    std::vector<entry> entries_;
    token last_ = 0;
    int raising_ = 0;
};

}  // namespace game
