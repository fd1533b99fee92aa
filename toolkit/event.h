#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace vornhalt::toolkit {

// An event calls its handlers synchronously, on the thread that raises it, in the order in
// which they were attached. Raising works on a copy of the list, so a handler may attach
// another one without disturbing the call in progress.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    void attach(Handler handler) {
        if (handler) {
            handlers_.push_back(std::move(handler));
        }
    }

    bool empty() const { return handlers_.empty(); }

    void raise(Args... args) const {
        const std::vector<Handler> handlers = handlers_;
        for (const Handler& handler : handlers) {
            handler(args...);
        }
    }

private:
    std::vector<Handler> handlers_;
};

// Layout requests made while a plain event (clicked, text changed, size changed, focus
// changed) runs are held back until the outermost one ends; these two mark its extent.
void enterPlainEvent();
void leavePlainEvent();
int plainEventDepth();

// An event of the plain kind: the same as Event, raised inside the plain-event extent.
template <typename... Args>
class PlainEvent {
public:
    using Handler = typename Event<Args...>::Handler;

    void attach(Handler handler) { event_.attach(std::move(handler)); }
    bool empty() const { return event_.empty(); }

    void raise(Args... args) const {
        struct Extent {
            Extent() { enterPlainEvent(); }
            ~Extent() { leavePlainEvent(); }
            Extent(const Extent&) = delete;
            Extent& operator=(const Extent&) = delete;
        } extent;
        event_.raise(args...);
    }

private:
    Event<Args...> event_;
};

}  // namespace vornhalt::toolkit
