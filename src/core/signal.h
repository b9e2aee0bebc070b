#pragma once
// An event with listeners: a subsystem announces what changed and the composition root,
// or a widget, decides who hears of it. Listeners may connect or disconnect while the
// event is being told, themselves included: a listener connected meanwhile first hears
// the next event, one disconnected meanwhile hears no more.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvane {

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;
    using Connection = std::size_t;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Connection connect(Listener listener) {
        const Connection id = ++last_id_;
        entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(listener)}));
        return id;
    }

    void disconnect(Connection id) {
        for (const auto& entry : entries_) {
            if (entry->id == id) entry->id = 0;
        }
        if (depth_ == 0) compact();
    }

    void emit(Args... args) const {
        // Runs over the listeners present at the event without copying the list (this is
        // on every channel write); entries leave the list only once no event is running.
        Depth depth(*this);
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::shared_ptr<Entry> entry = entries_[i];  // alive while it runs
            if (entry->id != 0) entry->listener(args...);
        }
    }

private:
    struct Entry {
        Connection id;  // 0 once disconnected
        Listener listener;
    };
    class Depth {
    public:
        explicit Depth(const Signal& signal) : signal_(signal) { ++signal_.depth_; }
        ~Depth() {
            if (--signal_.depth_ == 0) signal_.compact();
        }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;

    private:
        const Signal& signal_;
    };

    void compact() const {
        std::erase_if(entries_, [](const auto& entry) { return entry->id == 0; });
    }

    mutable std::vector<std::shared_ptr<Entry>> entries_;
    mutable int depth_ = 0;
    Connection last_id_ = 0;
};

}  // namespace orvane
