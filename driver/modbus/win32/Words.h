// Windows' error codes as the lines say them. Sockets use the words the
// Linux build's lines use for the same fault ("Connection refused"), so that
// a module's down line reads the same on both; anything else takes the
// system's own text, and a code the system has no text for is named by its
// number, never "Unknown error".
#pragma once

#include <cstdint>
#include <string>

namespace qelmodbus::win32 {

/// A Win32 error code (GetLastError) as a phrase: the system's message
/// without its full stop and line end, or "error N".
std::string SystemWords(std::uint32_t error);

/// A Winsock error code (WSAGetLastError) as the Linux lines say it.
std::string SocketWords(int error);

} // namespace qelmodbus::win32
