// One GPIO board: a chip, and its words' lines held from the open to the
// close with the consumer name "diodemo", in as few requests as hold them
// (64 lines a request, a word never split between two), so that a board of
// 32 words takes 8 descriptors, not 32. A send sets its request's lines in
// one call, its word's to the word and the others to what they were last
// set to; a receive reads its request's lines in one call. A call is one
// ioctl on a chip in this machine, microseconds, so it is made on the
// caller's thread.
//
// A board that cannot hold its lines (a line another program holds, a chip
// not there or gone, no permission to open it) is down: its calls return
// kDown and reach nothing, except that one call a second at most tries to
// hold them all again. Each outage is one logged line, "board N is down:
// WHY", and its end another, "board N is back"; then each send address is
// set again to the word last sent to it.
#pragma once

#include "Config.h"
#include "Gpiod.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelgpio {

class Board
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kRetryEvery{1};

    /// Tries to hold the board's lines at `now`.
    Board(std::size_t number, BoardConfig config, Clock::time_point now);
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    bool Sends(std::uint16_t port, std::uint16_t sa) const;
    bool Receives(std::uint16_t port, std::uint16_t ra) const;

    /// The address must be one the board sends or receives on.
    std::uint16_t Send(std::uint16_t port, std::uint16_t sa, std::uint16_t data,
                       Clock::time_point now);
    std::uint16_t Receive(std::uint16_t port, std::uint16_t ra, std::uint16_t* data,
                          Clock::time_point now);

private:
    // What an outage is, so that each gets one line however often it is
    // tried again.
    enum class Outage { None, Missing, Held, Denied, Refused };
    struct Failure
    {
        Outage outage;
        std::string why;
    };
    // Lines requested together, and what each output was last set to.
    struct Held
    {
        std::vector<std::uint32_t> offsets;
        std::unique_ptr<LineRequest> request;
        std::vector<int> values;
    };
    // Where a word's lines are: request `held`, from line `first`.
    struct Word
    {
        std::size_t held;
        std::size_t first;
        std::size_t count;
    };

    bool Ready(Clock::time_point now);
    void Restore(Clock::time_point now);
    std::optional<Failure> Hold();
    std::optional<Failure> Request(std::vector<Held>& held, std::map<Address, Word>& words,
                                   const std::map<Address, std::vector<LineRef>>& lines,
                                   bool output);
    std::optional<Failure> Requested(Held& held, bool output);
    std::optional<std::uint32_t> Offset(const std::string& name);
    void Release();
    void Down(const Failure& failure, Clock::time_point now);
    void Lost(int error, Clock::time_point now);
    std::string ChipName() const;

    std::size_t number_;
    BoardConfig config_;
    std::unique_ptr<Chip> chip_;
    std::vector<Held> outputs_, inputs_;
    std::map<Address, Word> sends_, receives_;
    std::map<Address, std::uint16_t> sent_;      // the last word sent to each address
    std::map<std::string, std::uint32_t> names_; // of the chip's lines: the first line of a name
    Outage outage_ = Outage::None;
    Clock::time_point tried_{};
};

} // namespace qelgpio
