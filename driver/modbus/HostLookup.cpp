/*
 * Runs a blocking resolver on a detached thread while the caller waits for its result or for an
 * interrupt, whichever comes first. Both sides meet in State, whose mutex guards the flags and the
 * result. An interrupt is never cleared, so later lookups start no thread.
 */
#include "HostLookup.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace qelmodbus {

struct HostLookup::State
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool interrupted = false;
    Resolved result;
};

HostLookup::HostLookup(Resolver resolve)
    : resolve_(std::move(resolve)), state_(std::make_shared<State>())
{
}

Resolved HostLookup::Look(const std::string& host)
{
    {
        std::lock_guard lock(state_->mutex);
        if (state_->interrupted)
            return {{}, "the driver is closing"};
        state_->finished = false;
    }
    // The thread holds copies and a share of State, so it may outlive this object.
    std::thread([state = state_, resolve = resolve_, host] {
        Resolved result;
        try {
            result = resolve(host);
        } catch (...) {
            // An exception leaving the thread would end the process.
            result = {{}, "out of memory"};
        }
        std::lock_guard lock(state->mutex);
        state->result = std::move(result);
        state->finished = true;
        state->done.notify_all();
    }).detach();
    std::unique_lock lock(state_->mutex);
    state_->done.wait(lock, [&] { return state_->finished || state_->interrupted; });
    // A result that arrived before the interrupt was noticed is still returned.
    if (!state_->finished)
        return {{}, "the driver is closing"};
    return state_->result;
}

void HostLookup::Interrupt()
{
    std::lock_guard lock(state_->mutex);
    state_->interrupted = true;
    state_->done.notify_all();
}

} // namespace qelmodbus
