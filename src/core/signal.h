#pragma once
// An event with listeners: a subsystem announces what changed and the composition root,
// or a widget, decides who hears of it. Listeners may connect or disconnect while the
// event is being told.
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
        listeners_.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
        return id;
    }

    void disconnect(Connection id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->first == id) {
                *it->second = nullptr;  // a snapshot in flight must not call it any more
                listeners_.erase(it);
                return;
            }
        }
    }

    void emit(Args... args) const {
        // A listener may add or remove listeners; run the ones present at the event.
        const auto snapshot = listeners_;
        for (const auto& entry : snapshot) {
            if (*entry.second) (*entry.second)(args...);
        }
    }

private:
    std::vector<std::pair<Connection, std::shared_ptr<Listener>>> listeners_;
    Connection last_id_ = 0;
};

}  // namespace orvane
