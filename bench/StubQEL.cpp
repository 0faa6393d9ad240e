/*
 * Answers driver calls from one shared input word and reports sends and receives to an optional
 * observer.
 */
#include "StubQEL.h"

#include "driver/QEL.h"

namespace stub {

namespace {
std::uint16_t inputWord = 0;
std::function<void(Entry)> observer;

void Notify(Entry entry)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (observer)
        observer(entry);
}
} // namespace

std::uint16_t& InputWord()
{
    return inputWord;
}

void SetOnCall(std::function<void(Entry)> watch)
{
    observer = std::move(watch);
}

void Reset()
{
    inputWord = 0;
    observer = nullptr;
}

} // namespace stub

extern "C" uint16_t QEL_DriverInit(uint16_t* totalBoard)
{
    *totalBoard = 1;
    return 0;
}

extern "C" uint16_t QEL_DriverClose(void)
{
    return 0;
}

extern "C" uint16_t QEL_SendSABoard(uint16_t, uint16_t, uint16_t, uint16_t)
{
    stub::Notify(stub::Entry::Send);
    return 0;
}

extern "C" uint16_t QEL_ReceiveRABoard(uint16_t, uint16_t, uint16_t, uint16_t* data)
{
    *data = stub::InputWord();
    // The word is already stored, so an observer that changes InputWord() affects the next
    // receive, not this one.
    stub::Notify(stub::Entry::Receive);
    return 0;
}
