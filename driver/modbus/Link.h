// One link: one thread, one transport, one queue, serving one or more units
// (a TCP module is one unit on its own link; the units on one serial line
// share that line's link, their requests one at a time).
//
// The calls come from the panel's thread and never wait on the transport:
// Send queues a word and returns, Receive returns the freshest reading. The
// link's thread does all the traffic: queued words first, in the order they
// were queued, then a read of each address asked for since its last reading.
// A word still queued when a newer one for the same address arrives is
// replaced by it, keeping its place in the queue.
//
// A unit that fails a request is down: one line says so, its calls fail at
// once, and the link tries it again at most once a second. A reply that
// fails its checks is first repeated once, at once: one reply spoilt by
// noise costs one transaction. When it answers
// again one line says it is back and, unless `restore` is off, the last word
// given for each of its send addresses is written again, so its outputs
// match what the panel shows. A connection the far end closed is opened
// again at once and the request repeated, without the unit going down.
// A unit that starts refusing a request (a Modbus exception) prints one line
// naming the exception, and one when it accepts it again.
#pragma once

#include "Status.h"
#include "Transport.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace qelmodbus {

struct LinkSettings
{
    std::chrono::milliseconds timeout{50}; // for each request, and for connecting
    bool restore = true;                   // write the last words again after an outage
    /// The longest the first receive of an address waits for its reading:
    /// with the rest of the call, within 20 ms.
    std::chrono::milliseconds firstReading{19};
};

class Link
{
public:
    explicit Link(std::unique_ptr<Transport> transport, LinkSettings settings = {});
    /// Stops (as Stop) and waits for the thread.
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    /// Before Start: a unit on this link, `id` its Modbus unit number; returns
    /// its index for Send and Receive. Messages name it "BOARD (ENTRY)", the
    /// transport's Detail added inside the brackets: "board 0 (host:502/1 at ::1)".
    std::size_t AddUnit(std::string board, std::string entry, std::uint8_t id);
    /// Starts the thread, which opens the transport at once.
    void Start();

    /// Queues `word` for `address` of unit `unit` (a write Function). Returns
    /// kOk, kDown while the unit is down, or kRefused when the last write to
    /// that address was refused.
    std::uint16_t Send(std::size_t unit, Function function, std::uint16_t address,
                       std::uint16_t word);
    /// The freshest reading of `address` (a read Function) into *word: kOk,
    /// kDown, kRefused, or kStale when there is none young enough. The first
    /// receive of an address, and the first after a pause longer than a
    /// reading stays young, waits up to `firstReading` for a fresh one.
    std::uint16_t Receive(std::size_t unit, Function function, std::uint16_t address,
                          std::uint16_t* word);

    /// Starts closing without waiting: the thread writes what is still queued,
    /// for at most one timeout, closes the transport and ends. Closing several
    /// links calls Stop on each and then destroys them, so they close together.
    void Stop();

private:
    struct Reading
    {
        std::uint16_t word = 0;
        std::uint16_t status = kStale;                   // of the latest read that ended
        std::chrono::steady_clock::time_point at{};      // when the latest good read ended
        bool wanted = false;                             // asked for since the latest read began
        std::uint64_t ended = 0;                         // reads of it that have ended
        std::chrono::steady_clock::time_point askedAt{}; // the latest receive
    };
    /// What the link knows of one request of one unit: a read's reading, a
    /// write's words.
    struct Record
    {
        Reading reading;                     // a read's
        std::optional<std::uint16_t> queued; // a write in the queue: the word it writes
        std::optional<std::uint16_t> last;   // the last word given to a send address
        std::optional<std::uint8_t> refused; // refused, with this exception
    };
    using Address = std::pair<Function, std::uint16_t>;
    struct Unit
    {
        enum class State { Unknown, Up, Down };
        std::string board;
        std::string entry;
        std::uint8_t id = 0;
        State state = State::Unknown;
        std::chrono::steady_clock::time_point retryAt{}; // when down: the next try
        std::map<Address, Record> records; // by request, in the order reads take turns
    };
    using Key = std::tuple<std::size_t, Function, std::uint16_t>; // unit, function, address
    Record& RecordOf(const Key& key);

    void Run();
    /// How long a reading may be shown after the read that made it.
    std::chrono::steady_clock::duration Young() const;
    // The steps of Run, with mutex_ held.
    void Queue(const Key& key, std::uint16_t word);
    bool Due(std::size_t unit, std::chrono::steady_clock::time_point now) const;
    /// Whether a request is due; with `request`, takes it.
    bool Next(Request* request, Key* key);
    void Handle(const Key& key, const Reply& reply);
    void LinkDown(const std::string& why);
    void GoDown(std::size_t unit, const std::string& why);
    void Answered(std::size_t unit);
    std::string Name(std::size_t unit) const;
    void Flush(std::unique_lock<std::mutex>& lock); // prints the lines gathered, unlocked
    /// One request on the transport, mutex_ released.
    Reply Exchange(const Request& request, std::chrono::milliseconds timeout);

    std::unique_ptr<Transport> transport_;
    const LinkSettings settings_;

    std::mutex mutex_;
    std::condition_variable wake_;    // the thread: work, or closing
    std::condition_variable arrived_; // a first receive: its reading
    std::vector<Unit> units_;
    std::deque<Key> queue_;          // writes, in order, every unit's
    Key lastRead_{};                 // reads take turns after it
    std::vector<std::string> lines_; // to print once mutex_ is released
    std::string detail_;             // the transport's, as of its last open
    bool stopping_ = false;
    std::chrono::steady_clock::time_point stopBy_{};
    std::chrono::steady_clock::time_point openAgainAt_{};
    std::thread thread_;
};

} // namespace qelmodbus
