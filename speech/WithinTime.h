// Work that may wait for another process forever, given a time limit. The speech service's
// library blocks without end on a service that accepted the connection and never answers; the
// window must not wait with it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tarvesk::detail {

// Runs `work` on a thread of its own and waits at most `limit` for its result. Nothing when the
// time is up: the thread is then left to end by itself, and what it makes after all is released
// there. An exception of `work` within the time passes to the caller.
template <typename Result>
std::optional<Result> RunWithin(std::chrono::milliseconds limit, std::function<Result()> work) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Result> result;
        std::exception_ptr error;
        bool finished = false;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)] {
        std::optional<Result> result;
        std::exception_ptr error;
        try {
            result.emplace(work());
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
        shared->error = error;
        shared->finished = true;
        shared->done.notify_all();
    }).detach();
    std::unique_lock lock(shared->mutex);
    if (!shared->done.wait_for(lock, limit, [&] { return shared->finished; }))
        return std::nullopt;
    if (shared->error)
        std::rethrow_exception(shared->error);
    return std::move(shared->result);
}

} // namespace tarvesk::detail
