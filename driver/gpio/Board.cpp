/*
 * Maps 16-bit words, addressed by port and subaddress, onto the lines of one GPIO chip, and keeps
 * going when the chip is missing, busy or lost. Hold finds the chip and requests its lines in
 * groups; Send and Receive then work on a word's slice of its group's values. A failed read or
 * write releases everything and marks the board down. No thread here brings it back: the next Send
 * or Receive after kRetryEvery tries Hold again, and Restore then writes the last words sent. The
 * caller passes the time in.
 */
#include "Board.h"

#include "FindChip.h"
#include "driver/Log.h"
#include "driver/Status.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace qelgpio {

namespace {

constexpr const char* kLog = "gpio";

// An unnamed line adds nothing to the message, rather than a pair of empty quotes.
std::string Quoted(const std::string& name)
{
    return name.empty() ? "" : " '" + name + "'";
}

} // namespace

// A chip that cannot be held does not fail the construction: the board starts down, and Ready
// tries again later.
Board::Board(std::size_t number, BoardConfig config, Clock::time_point now)
    : number_(number), config_(std::move(config))
{
    tried_ = now;
    if (const auto failure = Hold())
        Down(*failure, now);
}

Board::~Board()
{
    Release();
}

// The answer comes from the configuration, so it is the same while the board is down and sends_ is
// empty.
bool Board::Sends(std::uint16_t port, std::uint16_t sa) const
{
    return config_.sends.contains({port, sa});
}

bool Board::Receives(std::uint16_t port, std::uint16_t ra) const
{
    return config_.receives.contains({port, ra});
}

// The address must be one that Sends accepts, since at() throws for others.
std::uint16_t Board::Send(std::uint16_t port, std::uint16_t sa, std::uint16_t data,
                          Clock::time_point now)
{
    if (!Ready(now))
        return qel::kDown;
    const Word& word = sends_.at({port, sa});
    Held& held = outputs_[word.held];
    // Set writes the whole group, so the copy carries the other words' bits along. It replaces
    // held.values only once the write has succeeded. For a word at first 16, data 0x0005 sets
    // values 16 and 18 and clears its others.
    std::vector<int> values = held.values;
    for (std::size_t bit = 0; bit < word.count; ++bit)
        values[word.first + bit] = (data >> bit) & 1;
    if (const int error = held.request->Set(values)) {
        // Lost clears outputs_, so held and word refer to nothing from here on.
        Lost(error, now);
        return qel::kDown;
    }
    held.values = std::move(values);
    // Only a word that was written is remembered. sent_ outlives Release, which is what lets
    // Restore work after an outage.
    sent_[{port, sa}] = data;
    return qel::kOk;
}

// The address must be one that Receives accepts, and data must not be null. On kDown nothing is
// stored in it.
std::uint16_t Board::Receive(std::uint16_t port, std::uint16_t ra, std::uint16_t* data,
                             Clock::time_point now)
{
    if (!Ready(now))
        return qel::kDown;
    const Word& word = receives_.at({port, ra});
    Held& held = inputs_[word.held];
    if (const int error = held.request->Get(held.values)) {
        Lost(error, now);
        return qel::kDown;
    }
    std::uint16_t read = 0;
    // The word's first line is bit 0: values 1, 0, 1 read as 0x0005. Bits beyond the word's count
    // stay 0.
    for (std::size_t bit = 0; bit < word.count; ++bit)
        read |= std::uint16_t((held.values[word.first + bit] != 0 ? 1u : 0u) << bit);
    *data = read;
    return qel::kOk;
}

bool Board::Ready(Clock::time_point now)
{
    if (outage_ == Outage::None)
        return true;
    // Calls in between fail at once, without searching for the chip each time.
    if (now - tried_ < kRetryEvery)
        return false;
    tried_ = now;
    if (const auto failure = Hold()) {
        Down(*failure, now);
        return false;
    }
    // The outage is cleared before Restore, so that a failure there counts as a new one and is
    // logged.
    outage_ = Outage::None;
    qel::Log(kLog, "board " + std::to_string(number_) + " is back");
    Restore(now);
    return true;
}

void Board::Restore(Clock::time_point now)
{
    // The lines came back at 0: each word is set again to what the panel
    // last sent it, which its check boxes still show.
    for (const auto& [address, data] : sent_) {
        // Every address in sent_ was found in sends_ once, and Hold rebuilds sends_ from the same
        // configuration, so at() finds it.
        const Word& word = sends_.at(address);
        for (std::size_t bit = 0; bit < word.count; ++bit)
            outputs_[word.held].values[word.first + bit] = (data >> bit) & 1;
    }
    for (Held& held : outputs_) {
        if (const int error = held.request->Set(held.values)) {
            // Lost empties outputs_, which this loop is walking, so it has to return at once.
            Lost(error, now);
            return;
        }
    }
}

std::optional<Board::Failure> Board::Hold()
{
    Release();
    FoundChip found = FindChip(config_.chip);
    if (!found.chip) {
        // The kind of outage matters beyond the message: Down logs only when it changes.
        const Outage outage = found.error == EACCES || found.error == EPERM ? Outage::Denied
                              : found.error == ENOENT                       ? Outage::Missing
                                                                            : Outage::Refused;
        return Failure{outage, found.why};
    }
    chip_ = std::move(found.chip);
    auto failure = Request(outputs_, sends_, config_.sends, true);
    if (!failure)
        failure = Request(inputs_, receives_, config_.receives, false);
    // A failure may come after some groups were already granted; releasing them keeps a board that
    // is down from holding lines.
    if (failure)
        Release();
    return failure;
}

// Fills held with groups of lines and words with each word's place in them. chip_ must be set. A
// failure leaves both half filled, for Hold to clear.
std::optional<Board::Failure> Board::Request(std::vector<Held>& held,
                                             std::map<Address, Word>& words,
                                             const std::map<Address, std::vector<LineRef>>& lines,
                                             bool output)
{
    constexpr std::size_t kMostLines = 64; // of one request, the kernel's limit
    for (const auto& [address, refs] : lines) {
        // A word is never split, as it has room for one group only. With words of 16 lines, four
        // fill a group and the fifth starts group 1 at first 0. The full group is requested before
        // the next begins.
        if (held.empty() || held.back().offsets.size() + refs.size() > kMostLines) {
            if (!held.empty())
                if (auto failure = Requested(held.back(), output))
                    return failure;
            held.emplace_back();
        }
        Held& into = held.back();
        // The place is an index, not a pointer, because held may move its elements as it grows. It
        // is taken before the offsets are added, so their present number is the word's first.
        words[address] = {held.size() - 1, into.offsets.size(), refs.size()};
        for (const LineRef& ref : refs) {
            if (!ref.name.empty()) {
                const auto offset = Offset(ref.name);
                if (!offset)
                    return Failure{Outage::Refused,
                                   ChipName() + ": no line is called '" + ref.name + "'"};
                into.offsets.push_back(*offset);
            } else if (ref.offset >= chip_->Lines()) {
                // Offsets count from 0: a chip with 54 lines has 0 to 53.
                return Failure{Outage::Refused,
                               ChipName() + " has " + std::to_string(chip_->Lines()) +
                                   " lines, so no line " + std::to_string(ref.offset)};
            } else {
                into.offsets.push_back(ref.offset);
            }
        }
    }
    // The loop requests a group only when another follows, so the last is left to do here. With no
    // words configured there is none.
    if (!held.empty())
        return Requested(held.back(), output);
    return std::nullopt;
}

std::optional<Board::Failure> Board::Requested(Held& held, bool output)
{
    const LineSettings settings{output, config_.activeLow, config_.bias, config_.drive};
    int error = 0;
    held.request = chip_->Request(held.offsets, settings, error);
    held.values.assign(held.offsets.size(), 0);
    if (held.request)
        return std::nullopt;
    // The error does not say which line is busy, so each is asked for its holder and the first one
    // named is reported.
    if (error == EBUSY) {
        for (const std::uint32_t offset : held.offsets) {
            const std::string holder = chip_->Consumer(offset);
            if (!holder.empty())
                return Failure{Outage::Held, "line " + std::to_string(offset) +
                                                 Quoted(chip_->LineName(offset)) + " of " +
                                                 ChipName() + " is held by '" + holder + "'"};
        }
        return Failure{Outage::Held, "a line of " + ChipName() + " is held by another program"};
    }
    if (error == ENODEV)
        return Failure{Outage::Missing, ChipName() + " is gone"};
    return Failure{Outage::Refused, ChipName() + " refused lines" +
                                        (output ? " as outputs: " : " as inputs: ") +
                                        std::strerror(error)};
}

std::optional<std::uint32_t> Board::Offset(const std::string& name)
{
    // Both libgpiod versions look a name up by reading every line's: read
    // them once, not once a name.
    if (names_.empty()) {
        for (std::uint32_t offset = 0; offset < chip_->Lines(); ++offset)
            names_.emplace(chip_->LineName(offset), offset);
    }
    const auto found = names_.find(name);
    if (found == names_.end())
        return std::nullopt;
    return found->second;
}

// Also runs with nothing held, as at the start of Hold. It leaves sent_, outage_ and tried_ alone,
// which the next attempt needs.
void Board::Release()
{
    // Requests first: on libgpiod 1.6 the chip's object owns their lines.
    outputs_.clear();
    inputs_.clear();
    sends_.clear();
    receives_.clear();
    names_.clear();
    chip_.reset();
}

void Board::Down(const Failure& failure, Clock::time_point now)
{
    tried_ = now;
    // The same kind of outage is logged once, however many attempts fail, but tried_ has moved on,
    // so the wait starts over.
    if (failure.outage == outage_)
        return;
    outage_ = failure.outage;
    qel::Log(kLog, "board " + std::to_string(number_) + " is down: " + failure.why +
                       "; trying again once a second");
}

void Board::Lost(int error, Clock::time_point now)
{
    // The name is taken before Release, after which only the configured name would be left.
    const std::string chip = ChipName();
    Release();
    if (error == ENODEV)
        Down({Outage::Missing, chip + " is gone (a card taken out, or its driver stopped)"}, now);
    else
        Down({Outage::Refused, chip + ": " + std::strerror(error)}, now);
}

std::string Board::ChipName() const
{
    return chip_ ? chip_->Name() + " [" + chip_->Label() + "]" : config_.chip;
}

} // namespace qelgpio
