#include "Link.h"

#include "Status.h"
#include "driver/Log.h"

#include <algorithm>
#include <utility>

namespace qelmodbus {

namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

constexpr auto kRetryEvery = 1s;

/// The exception codes of the Modbus application protocol, by code.
std::string ExceptionName(std::uint8_t code)
{
    static constexpr const char* kNames[] = {
        nullptr,
        "illegal function",
        "illegal data address",
        "illegal data value",
        "server device failure",
        "acknowledge",
        "server device busy",
        "negative acknowledge",
        "memory parity error",
        nullptr,
        "gateway path unavailable",
        "gateway target device failed to respond",
    };
    if (code < std::size(kNames) && kNames[code] != nullptr)
        return kNames[code];
    return "exception " + std::to_string(code);
}

/// What a request reaches, for the refusal lines: "writing coils 16-31".
std::string Reach(Function function, std::uint16_t address)
{
    const auto span = [&](const char* what) {
        return std::string(what) + " " + std::to_string(address) + "-" +
               std::to_string(address + 15);
    };
    switch (function) {
    case Function::ReadInputBits:
        return "reading " + span("discrete inputs");
    case Function::ReadInputRegisters:
        return "reading input register " + std::to_string(address);
    case Function::WriteRegister:
    case Function::WriteRegisters:
        return "writing holding register " + std::to_string(address);
    case Function::WriteCoils:
        return "writing " + span("coils");
    }
    return {};
}

} // namespace

Link::Link(std::unique_ptr<Transport> transport, LinkSettings settings)
    : transport_(std::move(transport)), settings_(settings)
{
}

Link::~Link()
{
    Stop();
    if (thread_.joinable())
        thread_.join();
}

std::size_t Link::AddUnit(std::string board, std::string entry, std::uint8_t id)
{
    Unit& unit = units_.emplace_back();
    unit.board = std::move(board);
    unit.entry = std::move(entry);
    unit.id = id;
    return units_.size() - 1;
}

void Link::Start()
{
    thread_ = std::thread([this] { Run(); });
}

void Link::Stop()
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        stopping_ = true;
        stopBy_ = steady_clock::now() + settings_.timeout;
    }
    wake_.notify_all();
    arrived_.notify_all();
    transport_->Interrupt();
}

std::uint16_t Link::Send(std::size_t unit, Function function, std::uint16_t address,
                         std::uint16_t word)
{
    std::lock_guard lock(mutex_);
    const Key key{unit, function, address};
    Record& record = RecordOf(key);
    record.last = word;
    const bool down = units_[unit].state == Unit::State::Down;
    // A module whose watchdog keeps its outputs off after an outage gets
    // nothing given while it was down.
    if (!stopping_ && (!down || settings_.restore))
        Queue(key, word);
    if (down)
        return kDown;
    return record.refused ? std::uint16_t(kRefused) : std::uint16_t(kOk);
}

Link::Record& Link::RecordOf(const Key& key)
{
    return units_[std::get<0>(key)].records[{std::get<1>(key), std::get<2>(key)}];
}

void Link::Queue(const Key& key, std::uint16_t word)
{
    std::optional<std::uint16_t>& queued = RecordOf(key).queued;
    const bool added = !queued;
    queued = word;
    if (added) {
        queue_.push_back(key);
        wake_.notify_one();
    }
}

std::uint16_t Link::Receive(std::size_t unit, Function function, std::uint16_t address,
                            std::uint16_t* word)
{
    std::unique_lock lock(mutex_);
    const auto now = steady_clock::now();
    const auto [at, first] = units_[unit].records.try_emplace(Address{function, address});
    Reading& reading = at->second.reading;
    // A receive after the panel has asked for nothing for longer than a
    // reading stays young (a Stop, then Active) finds only a reading too old
    // to show, so it waits for a fresh one as the first receive does.
    const bool fresh = first || now - reading.askedAt > Young();
    reading.askedAt = now;
    // The link wakes only for news: a receive while a read is already due
    // costs the caller no more than the lock.
    if (!reading.wanted) {
        reading.wanted = true;
        wake_.notify_one();
    }
    if (fresh && units_[unit].state != Unit::State::Down && !stopping_) {
        const std::uint64_t ended = reading.ended;
        arrived_.wait_for(lock, settings_.firstReading,
                          [&] { return reading.ended != ended || stopping_; });
    }
    if (units_[unit].state == Unit::State::Down)
        return kDown;
    if (reading.status == kOk && steady_clock::now() - reading.at <= Young()) {
        *word = reading.word;
        return kOk;
    }
    return reading.status == kRefused ? std::uint16_t(kRefused) : std::uint16_t(kStale);
}

steady_clock::duration Link::Young() const
{
    // A reading older than this means the link is stuck somewhere; it is
    // no longer the board's.
    return 2 * settings_.timeout + kRetryEvery;
}

bool Link::Due(std::size_t unit, steady_clock::time_point now) const
{
    return units_[unit].state != Unit::State::Down || now >= units_[unit].retryAt;
}

bool Link::Next(Request* request, Key* key)
{
    const auto now = steady_clock::now();
    const auto take = [&](const Key& k, std::uint16_t word) {
        if (request != nullptr) {
            *key = k;
            *request = {units_[std::get<0>(k)].id, std::get<1>(k), std::get<2>(k), word};
        }
        return true;
    };
    // Writes first, in the order they were queued.
    for (auto k = queue_.begin(); k != queue_.end(); ++k) {
        if (!Due(std::get<0>(*k), now))
            continue;
        const Key found = *k;
        std::optional<std::uint16_t>& queued = RecordOf(found).queued;
        const std::uint16_t word = *queued;
        if (request != nullptr) {
            queue_.erase(k);
            queued.reset();
        }
        return take(found, word);
    }
    if (stopping_)
        return false;
    // Then each address asked for, taking turns from the one after the last
    // read: the rest of its unit's, each other unit's in turn, and its
    // unit's up to it again.
    const auto [lastUnit, lastFunction, lastAddress] = lastRead_;
    const Address last{lastFunction, lastAddress};
    for (std::size_t n = 0; n <= units_.size(); ++n) {
        const std::size_t unit = (lastUnit + n) % units_.size();
        if (!Due(unit, now))
            continue;
        auto& records = units_[unit].records;
        const auto from = n == 0 ? records.upper_bound(last) : records.begin();
        const auto to = n == units_.size() ? records.upper_bound(last) : records.end();
        for (auto at = from; at != to; ++at) {
            if (!at->second.reading.wanted)
                continue;
            const Key key{unit, at->first.first, at->first.second};
            if (request != nullptr) {
                at->second.reading.wanted = false;
                lastRead_ = key;
            }
            return take(key, 0);
        }
    }
    return false;
}

void Link::Run()
{
    std::unique_lock lock(mutex_);
    bool opened = false; // ever: the first open is at once, work or not
    while (true) {
        Flush(lock);
        const auto now = steady_clock::now();
        if (stopping_ && (now >= stopBy_ || !Next(nullptr, nullptr)))
            break;
        const auto timeout =
            stopping_
                ? std::max(1ms,
                           std::chrono::duration_cast<std::chrono::milliseconds>(stopBy_ - now))
                : settings_.timeout;
        if (!transport_->IsOpen() && (!opened || Next(nullptr, nullptr))) {
            if (now < openAgainAt_) {
                wake_.wait_until(lock, stopping_ ? std::min(openAgainAt_, stopBy_) : openAgainAt_);
                continue;
            }
            opened = true;
            lock.unlock();
            const std::string why = transport_->Open(timeout);
            lock.lock();
            detail_ = transport_->Detail();
            if (!why.empty() && stopping_)
                break; // an open the close cut short is no news
            if (!why.empty())
                LinkDown(why);
            // The lock was let go: what changed meanwhile (a close) is seen
            // at the top, not slept through below.
            continue;
        }
        Request request;
        Key key;
        if (!Next(&request, &key)) {
            // Nothing due: sleep until something is queued or asked for, or
            // until the next unit that is down may be tried again. A unit
            // whose time to be tried has passed is asked for nothing, or it
            // would be due: only a call wakes the link for it.
            auto until = steady_clock::time_point::max();
            for (const Unit& unit : units_) {
                if (unit.state == Unit::State::Down && unit.retryAt > now)
                    until = std::min(until, unit.retryAt);
            }
            if (until == steady_clock::time_point::max())
                wake_.wait(lock);
            else
                wake_.wait_until(lock, until);
            continue;
        }
        lock.unlock();
        Reply reply = Exchange(request, timeout);
        lock.lock();
        detail_ = transport_->Detail();
        Handle(key, reply);
    }
    lock.unlock();
    transport_->Close();
}

Reply Link::Exchange(const Request& request, std::chrono::milliseconds timeout)
{
    // A connection closed by the far end while idle, or as this request went
    // out, is made again at once and the request repeated, once. So is a
    // reply spoilt on the way (noise on a serial line): it costs one more
    // transaction, not the unit's second down.
    bool reopened = false;
    bool repeated = false;
    while (true) {
        if (!transport_->StillOpen()) {
            const std::string why = transport_->Open(timeout);
            if (!why.empty())
                return {Reply::Kind::Lost, 0, 0, why};
        }
        Reply reply = transport_->Transact(request, timeout);
        if (reply.kind == Reply::Kind::Closed && !std::exchange(reopened, true))
            continue;
        if (reply.kind == Reply::Kind::Garbled && !std::exchange(repeated, true))
            continue;
        if (reply.kind == Reply::Kind::Closed)
            reply.kind = Reply::Kind::Lost;
        return reply;
    }
}

void Link::Handle(const Key& key, const Reply& reply)
{
    const std::size_t unit = std::get<0>(key);
    const bool read = !IsWrite(std::get<1>(key));
    Record& record = RecordOf(key);
    switch (reply.kind) {
    case Reply::Kind::Ok:
        Answered(unit);
        if (std::exchange(record.refused, std::nullopt))
            lines_.push_back(Name(unit) + " accepts " + Reach(std::get<1>(key), std::get<2>(key)) +
                             " again");
        if (read) {
            Reading& reading = record.reading;
            reading.word = reply.word;
            reading.status = kOk;
            reading.at = steady_clock::now();
        }
        break;
    case Reply::Kind::Refused: {
        Answered(unit);
        if (record.refused != reply.exception) {
            record.refused = reply.exception;
            lines_.push_back(Name(unit) + " refuses " + Reach(std::get<1>(key), std::get<2>(key)) +
                             ": " + ExceptionName(reply.exception));
        }
        if (read)
            record.reading.status = kRefused;
        break;
    }
    case Reply::Kind::Failed:
    case Reply::Kind::Garbled:
        GoDown(unit, reply.why);
        break;
    case Reply::Kind::Lost:
    case Reply::Kind::Closed:
        LinkDown(reply.why);
        break;
    }
    if (read) {
        ++record.reading.ended;
        arrived_.notify_all();
    }
}

void Link::LinkDown(const std::string& why)
{
    openAgainAt_ = steady_clock::now() + kRetryEvery;
    for (std::size_t unit = 0; unit < units_.size(); ++unit)
        GoDown(unit, why);
}

void Link::GoDown(std::size_t unit, const std::string& why)
{
    Unit& u = units_[unit];
    u.retryAt = steady_clock::now() + kRetryEvery;
    if (u.state != Unit::State::Down)
        lines_.push_back(Name(unit) + " is down: " + why);
    u.state = Unit::State::Down;
    for (auto& [address, record] : u.records) {
        if (!IsWrite(address.first)) {
            record.reading.status = kStale;
            ++record.reading.ended;
        }
    }
    arrived_.notify_all();
    // What was queued is not written late; with restore on, the last words
    // are written again when the unit is back.
    for (auto k = queue_.begin(); k != queue_.end();) {
        if (std::get<0>(*k) == unit) {
            u.records[{std::get<1>(*k), std::get<2>(*k)}].queued.reset();
            k = queue_.erase(k);
        } else {
            ++k;
        }
    }
}

void Link::Answered(std::size_t unit)
{
    Unit& u = units_[unit];
    if (u.state == Unit::State::Down) {
        lines_.push_back(Name(unit) + " is back");
        if (settings_.restore) {
            for (const auto& [address, record] : u.records) {
                if (record.last)
                    Queue({unit, address.first, address.second}, *record.last);
            }
        }
    }
    u.state = Unit::State::Up;
}

std::string Link::Name(std::size_t unit) const
{
    const Unit& u = units_[unit];
    return u.board + " (" + u.entry + (detail_.empty() ? "" : " " + detail_) + ")";
}

void Link::Flush(std::unique_lock<std::mutex>& lock)
{
    if (lines_.empty())
        return;
    std::vector<std::string> lines;
    lines.swap(lines_);
    lock.unlock();
    for (const std::string& line : lines)
        qel::Log("modbus", line);
    lock.lock();
}

} // namespace qelmodbus
