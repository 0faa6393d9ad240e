/*
 * Carries out one parsed command against the driver and turns the outcome into an exit status,
 * with Output doing the printing. Open must come first, as it fetches the board count that
 * CheckBoard compares with, and Execute makes its calls without checking either. Read, watch and
 * expect poll through Receive and treat kStale as "nothing yet" rather than as a failure. Their
 * waits go through PauseFor, so a signal ends them with a status of its own.
 */
#include "Commands.h"

#include "Interrupt.h"
#include "driver/QEL.h"
#include "driver/Status.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

namespace cli {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Between the readings of a read or an expect that waits.
constexpr milliseconds kRetry{10};
// How long a read waits for a first reading: a Modbus link has none for an
// address until its first transaction (kStale), which its timeouts bound;
// a name being looked up or a slow serial line can take seconds.
constexpr milliseconds kFirstReading{5000};

// The word means something only when the status is 0, and callers test the status first.
struct Reading
{
    std::uint16_t status;
    std::uint16_t word;
};

Reading Receive(const Command& command)
{
    std::uint16_t word = 0;
    const std::uint16_t status =
        QEL_ReceiveRABoard(command.board, command.port, command.address, &word);
    return {status, word};
}

// The time of a watch's line in UTC, to the millisecond: "2027-01-04T21:20:01.123Z".
std::string Now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same instant as the seconds, so the two parts belong together.
    const auto ms = std::chrono::duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    char text[32] = "";
    if (const std::tm* utc = std::gmtime(&seconds))
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", utc);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03dZ", int(ms));
    return std::string(text) + fraction;
}

Exit Stopped()
{
    // SIGINT is 2 and gives 130; SIGTERM is 15 and gives 143.
    return Exit(kExitInterrupted + Interrupted());
}

} // namespace

Session::~Session()
{
    if (tried_)
        QEL_DriverClose();
}

Exit Session::Open(const Command& command)
{
    // A second call neither opens again nor reports again: it repeats the first outcome.
    if (tried_)
        return open_ ? kExitOk : kExitNotOpen;
    tried_ = true;
    std::uint16_t total = 0;
    const std::uint16_t status = QEL_DriverInit(&total);
    if (status != 0) {
        output_.Failed(command, "the driver did not open", status);
        return kExitNotOpen;
    }
    open_ = true;
    boards_ = total;
    return kExitOk;
}

Exit Session::CheckBoard(const Command& command)
{
    const bool addressed = command.verb == Verb::kWrite || command.verb == Verb::kRead ||
                           command.verb == Verb::kWatch || command.verb == Verb::kExpect;
    // Boards count from 0, so with 2 found, 0 and 1 pass and 2 is refused. Commands that name no
    // board pass.
    if (!addressed || command.board < boards_)
        return kExitOk;
    output_.Failed(command, "no board " + std::to_string(command.board) + ": the driver found " +
                                std::to_string(boards_) + (boards_ == 1 ? " board" : " boards"));
    return kExitNoSuchBoard;
}

Exit Session::CallFailed(const Command& command, std::uint16_t status)
{
    // The driver can refuse a board too, and that gets the same exit status as CheckBoard's
    // refusal.
    output_.Failed(command, "the call failed", status);
    return status == qel::kNoSuchBoard ? kExitNoSuchBoard : kExitCallFailed;
}

Exit Session::Execute(const Command& command)
{
    switch (command.verb) {
    case Verb::kBoards:
        output_.Boards(command, boards_);
        return kExitOk;
    case Verb::kWrite:
        if (const auto status =
                QEL_SendSABoard(command.board, command.port, command.address, command.word))
            return CallFailed(command, status);
        output_.Written(command);
        return kExitOk;
    case Verb::kRead: {
        const auto end = Clock::now() + kFirstReading;
        Reading reading = Receive(command);
        // Only kStale is tried again. If it lasts until the deadline, it falls through to the test
        // below and is reported as a failed call.
        while (reading.status == qel::kStale && Clock::now() < end) {
            if (!PauseFor(kRetry))
                return Stopped();
            reading = Receive(command);
        }
        if (reading.status != 0)
            return CallFailed(command, reading.status);
        output_.Word(command, reading.word);
        return kExitOk;
    }
    case Verb::kWatch:
        return Watch(command);
    case Verb::kExpect:
        return Expect(command);
    // Run, help and version are dealt with before a Session executes anything.
    default:
        return kExitUsage;
    }
}

Exit Session::Watch(const Command& command)
{
    // Empty until the first good reading, which therefore differs from it and is printed even when
    // the word is 0.
    std::optional<std::uint16_t> last;
    std::uint32_t lines = 0;
    for (;;) {
        const Reading reading = Receive(command);
        if (reading.status == 0 && reading.word != last) {
            output_.Change(command, reading.word, Now());
            last = reading.word;
            // With a count of 0 the increment is skipped and the watch goes on. Otherwise the last
            // line ends it at once, without another pause.
            if (command.count && ++lines == command.count)
                return kExitOk;
        } else if (reading.status != 0 && reading.status != qel::kStale) {
            // A stale reading does not come here and leaves the last word alone, so the same word
            // coming back afterwards prints no new line.
            return CallFailed(command, reading.status);
        }
        if (!PauseFor(milliseconds(command.intervalMs)))
            return Stopped();
    }
}

Exit Session::Expect(const Command& command)
{
    const auto end = Clock::now() + milliseconds(command.withinMs);
    std::optional<std::uint16_t> last;
    for (;;) {
        const Reading reading = Receive(command);
        if (reading.status == 0) {
            last = reading.word;
            // Under mask 0x00FF a reading of 0xAB12 meets VALUE 0x0012. Parse has refused values
            // with bits outside the mask.
            if ((reading.word & command.mask) == command.word) {
                output_.Expected(command, reading.word, true);
                return kExitOk;
            }
        } else if (reading.status != qel::kStale) {
            return CallFailed(command, reading.status);
        }
        const auto now = Clock::now();
        // Tested after the reading, so even "--within 0" reads once.
        if (now >= end)
            break;
        // With 4 ms left it waits 4 rather than 10, so that one more reading falls close to the
        // deadline.
        if (!PauseFor(std::min(kRetry, std::chrono::duration_cast<milliseconds>(end - now))))
            return Stopped();
    }
    // Every reading was stale, so there is no word to compare: this counts as a failed call, not
    // as an expect that was not met.
    if (!last) {
        output_.Failed(command, "no reading within " + std::to_string(command.withinMs) + " ms",
                       qel::kStale);
        return kExitCallFailed;
    }
    output_.Expected(command, *last, false);
    return kExitNotMet;
}

} // namespace cli
