/*
 * Runs posted requests one at a time, in posting order, on a detached thread that holds its own
 * pointer to the shared state. A running request thus outlives the queue; destruction only sets
 * closing and empties the deque, and the thread returns at its next wake.
 */
#include "RequestQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tarvesk::detail {

struct TRequestQueue::Shared {
    struct Waiting {
        Request request;
        bool text = false;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Waiting> waiting;
    bool closing = false;
};

TRequestQueue::TRequestQueue() : shared_(std::make_shared<Shared>()) {
    std::thread([shared = shared_] {
        std::unique_lock lock(shared->mutex);
        for (;;) {
            shared->wake.wait(
                lock, [&] { return shared->closing || !shared->waiting.empty(); });
            if (shared->closing)
                return;
            Request request = std::move(shared->waiting.front().request);
            shared->waiting.pop_front();
            // Post and DropTexts never wait behind a request that hangs.
            lock.unlock();
            request();
            // What the request holds goes here, not under the lock.
            request = nullptr;
            lock.lock();
        }
    }).detach();
}

TRequestQueue::~TRequestQueue() {
    std::deque<Shared::Waiting> dropped;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->closing = true;
        dropped.swap(shared_->waiting);
    }
    shared_->wake.notify_all();
}

void TRequestQueue::Post(Request request, bool text) {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->waiting.push_back({std::move(request), text});
    }
    shared_->wake.notify_all();
}

void TRequestQueue::DropTexts() {
    // Declared before the lock, so the dropped requests are destroyed after it is released.
    std::deque<Shared::Waiting> dropped;
    const std::lock_guard lock(shared_->mutex);
    // Non-text requests stay in posting order at the front; texts move behind them and are cut
    // off.
    const auto texts = std::stable_partition(shared_->waiting.begin(), shared_->waiting.end(),
                                             [](const Shared::Waiting& w) { return !w.text; });
    std::move(texts, shared_->waiting.end(), std::back_inserter(dropped));
    shared_->waiting.erase(texts, shared_->waiting.end());
}

} // namespace tarvesk::detail
