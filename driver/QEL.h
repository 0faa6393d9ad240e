// The board driver library: four entry points, nothing else.
//
// Every call comes from the GUI thread, one at a time, and blocks until it
// returns. A status of 0 means success; what a non-zero status means is the
// library's own business. Any library that exports these four symbols with
// these signatures can stand in for libqel.so.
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
/// *data: bit n is input n. On a non-zero status *data may be left untouched.
extern "C" uint16_t QEL_CALL QEL_ReceiveRABoard(uint16_t board, uint16_t port, uint16_t ra,
                                                uint16_t* data);
