/*
 * Answers the driver's four C entry points from one state kept for the whole process: a script, a
 * call log and an observer. An entry point builds its Call with the same Init(), Close(), Send()
 * and Receive() that tests use for their expected calls, so the two compare field by field. It
 * passes that Call to Log before it returns a status. The state outlives a test, so Reset() has to
 * run before the next one relies on the defaults.
 */
#include "FakeQEL.h"

#include "driver/QEL.h"

#include <ostream>

namespace fake {

namespace {
struct State
{
    Script script;
    std::vector<Call> calls;
    std::function<void(const Call&)> observer;
};

State& S()
{
    static State state;
    return state;
}

// Stores before it notifies, so an observer finds its own call last in Calls(), unless the script
// is quiet.
void Log(const Call& call)
{
    if (!S().script.quiet)
        S().calls.push_back(call);
    if (S().observer)
        S().observer(call);
}

constexpr uint16_t kNoSuchBoard = 3;

// With boards at 2 and the check switched on, boards 0 and 1 pass and 2 is refused.
bool BeyondCount(uint16_t board)
{
    return S().script.failBoardsBeyondCount && board >= S().script.boards;
}
} // namespace

Call Init()
{
    return {Entry::DriverInit};
}
Call Close()
{
    return {Entry::DriverClose};
}
Call Send(uint16_t board, uint16_t port, uint16_t sa, uint16_t data)
{
    return {Entry::SendSABoard, board, port, sa, data};
}
Call Receive(uint16_t board, uint16_t port, uint16_t ra)
{
    return {Entry::ReceiveRABoard, board, port, ra, 0};
}

std::ostream& operator<<(std::ostream& out, const Call& call)
{
    switch (call.entry) {
    case Entry::DriverInit:
        return out << "QEL_DriverInit()";
    case Entry::DriverClose:
        return out << "QEL_DriverClose()";
    case Entry::SendSABoard:
        // Back to decimal after the word, or numbers written later to the same stream would come
        // out in hex.
        return out << "QEL_SendSABoard(" << call.board << ", " << call.port << ", " << call.address
                   << ", 0x" << std::hex << call.data << std::dec << ")";
    case Entry::ReceiveRABoard:
        return out << "QEL_ReceiveRABoard(" << call.board << ", " << call.port << ", "
                   << call.address << ")";
    }
    return out;
}

Script& Driver()
{
    return S().script;
}
const std::vector<Call>& Calls()
{
    return S().calls;
}

std::vector<Call> CallsTo(Entry entry)
{
    std::vector<Call> selected;
    for (const Call& call : S().calls) {
        if (call.entry == entry)
            selected.push_back(call);
    }
    return selected;
}

void SetOnCall(std::function<void(const Call&)> observer)
{
    S().observer = std::move(observer);
}

void Reset()
{
    S().script = Script{};
    S().calls.clear();
    S().observer = nullptr;
}

} // namespace fake

extern "C" uint16_t QEL_CALL QEL_DriverInit(uint16_t* totalBoard)
{
    const auto& script = fake::Driver();
    if (script.initStatus == 0 || script.initWritesBoardsOnFailure)
        *totalBoard = script.boards;
    // Logged after the count is stored, so an observer can already see it.
    fake::Log(fake::Init());
    return script.initStatus;
}

extern "C" uint16_t QEL_CALL QEL_DriverClose(void)
{
    fake::Log(fake::Close());
    return 0;
}

extern "C" uint16_t QEL_CALL QEL_SendSABoard(uint16_t board, uint16_t port, uint16_t sa,
                                             uint16_t data)
{
    fake::Log(fake::Send(board, port, sa, data));
    if (fake::BeyondCount(board))
        return fake::kNoSuchBoard;
    return fake::Driver().sendStatus;
}

extern "C" uint16_t QEL_CALL QEL_ReceiveRABoard(uint16_t board, uint16_t port, uint16_t ra,
                                                uint16_t* data)
{
    const auto& script = fake::Driver();
    const bool beyond = fake::BeyondCount(board);
    // Does not depend on receiveStatus: status 1 with word 0x8001 gives a failed receive that
    // still changed the word.
    if (script.receiveWritesWord && !beyond)
        *data = script.inputWord;
    fake::Log(fake::Receive(board, port, ra));
    return beyond ? fake::kNoSuchBoard : script.receiveStatus;
}
