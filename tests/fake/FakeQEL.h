// The recording fake of the driver library, linked into the GUI tests and
// the benchmarks in place of libqel.so. It logs every call with its
// arguments and answers as the test scripts it; quiet, it logs nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <vector>

namespace fake {

enum class Entry { DriverInit, DriverClose, SendSABoard, ReceiveRABoard };

/// One call into the driver. For a receive, `data` is 0; for the others,
/// unused fields are 0.
struct Call
{
    Entry entry = Entry::DriverInit;
    uint16_t board = 0;
    uint16_t port = 0;
    uint16_t address = 0;
    uint16_t data = 0;
    bool operator==(const Call&) const = default;
};

Call Init();
Call Close();
Call Send(uint16_t board, uint16_t port, uint16_t sa, uint16_t data);
Call Receive(uint16_t board, uint16_t port, uint16_t ra);
std::ostream& operator<<(std::ostream& out, const Call& call);

/// How the fake answers. Reset() restores these defaults: one board, every
/// call succeeds, inputs all 0.
struct Script
{
    uint16_t initStatus = 0;
    uint16_t boards = 1;
    bool initWritesBoardsOnFailure = false; // a failing open that still stores a count
    uint16_t sendStatus = 0;
    uint16_t receiveStatus = 0;
    bool receiveWritesWord = true; // false: the word is left untouched
    uint16_t inputWord = 0;
    // A send or receive to a board numbered `boards` or higher fails with a
    // non-zero status whatever the statuses above say, and a receive leaves
    // the word untouched, as a driver that checks the board number would.
    bool failBoardsBeyondCount = false;
    // Nothing is logged, the observer still runs: for long polls and the
    // benchmarks, where a growing log would be measured with the panel.
    bool quiet = false;
};

Script& Driver();
const std::vector<Call>& Calls();
/// The calls of one entry point only.
std::vector<Call> CallsTo(Entry entry);
/// Runs at every call, after it is logged: to look at the panel mid-call.
void SetOnCall(std::function<void(const Call&)> observer);
/// Forgets the log and the observer, and restores the default script.
void Reset();

} // namespace fake
