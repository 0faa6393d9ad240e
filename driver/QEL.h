// The board driver library: four entry points, nothing else.
//
// Every call comes from the GUI thread, one at a time, and blocks until it
// returns. A status of 0 means success. Any library that exports these four
// symbols with these signatures can stand in for libqel.so; the panel relies
// on nothing but "0 or not".
//
// What libqel.so itself promises, from every backend alike (the statuses are
// the one list in driver/Status.h, and tests/driver checks each line against
// every backend the build has):
//
//   call                                  returns
//   any entry but the close, while closed kNotOpen (the open is the exception: it opens)
//   QEL_DriverInit(nullptr)               kNoWord; the driver stays as it was
//   QEL_DriverInit a second time          as a close and an open: what the first
//                                         open held (words, connections) is gone
//   QEL_DriverInit, a malformed setting   kBadSetting and one logged line; closed
//   QEL_DriverInit that fails             the driver is closed afterwards
//   QEL_DriverClose                       kOk always: never opened, twice, after a
//                                         failed open
//   board >= the count                    kNoSuchBoard
//   port other than 0 and 1               kNoSuchPort
//   send address above 7                  kNoSuchAddress
//   receive address outside 8-15          kNoSuchAddress
//   QEL_ReceiveRABoard(..., nullptr)      kNoWord, once the arguments are in range
//   a failure inside the library          kInternalError and one logged line
//
// The checks are made in that order (closed, board, port, address, word), so
// a call with several faults gets the first; a refused call reaches no board
// and writes nothing. libqel.so makes them once, in its dispatch, for every
// backend (driver/Arguments.h). A receive that returns any non-zero status leaves *data
// untouched. A backend's own failures (a module that is down, a reply that
// does not fit) have their own statuses in the list.
#pragma once

#include <cstdint>

// On 32-bit Windows the entries are stdcall, as the board maker's QEL.DLL has
// them: arguments pushed right to left, removed by the callee. Elsewhere the
// platform's one C convention.
#if defined(_WIN32)
#define QEL_CALL __stdcall
#else
#define QEL_CALL
#endif

/// Opens the driver. On success (status 0) stores the number of boards found
/// in *totalBoard; on failure *totalBoard is not to be trusted.
extern "C" uint16_t QEL_CALL QEL_DriverInit(uint16_t* totalBoard);

/// Closes the driver. Safe to call when it never opened. Result not used.
extern "C" uint16_t QEL_CALL QEL_DriverClose(void);

/// Sets the 16 outputs at send address `sa` on `port` of `board`: bit n of
/// `data` drives output n.
extern "C" uint16_t QEL_CALL QEL_SendSABoard(uint16_t board, uint16_t port, uint16_t sa,
                                             uint16_t data);

/// Reads the 16 inputs at receive address `ra` on `port` of `board` into
/// *data: bit n is input n. On a non-zero status *data is left untouched.
extern "C" uint16_t QEL_CALL QEL_ReceiveRABoard(uint16_t board, uint16_t port, uint16_t ra,
                                                uint16_t* data);
