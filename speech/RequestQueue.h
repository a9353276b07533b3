// Requests run one after another on a thread of their own, for a caller that must never wait
// for them: the window, whose voice is a service in another process that may hang.
#pragma once

#include <functional>
#include <memory>

namespace tarvesk::detail {

class TRequestQueue {
public:
    // Must not throw; it runs on the queue's thread.
    using Request = std::function<void()>;

    TRequestQueue();
    // Drops the requests not yet begun. The one that runs ends on its own and releases what it
    // holds there: the caller does not wait for a service that hangs.
    ~TRequestQueue();
    TRequestQueue(const TRequestQueue&) = delete;
    TRequestQueue& operator=(const TRequestQueue&) = delete;

    // Runs the request after those posted before it. A text to say (`text`) is one that
    // DropTexts may drop while it waits.
    void Post(Request request, bool text = false);
    // Drops the texts to say that wait; other requests stay.
    void DropTexts();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

} // namespace tarvesk::detail
