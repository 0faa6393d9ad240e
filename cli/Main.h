// The whole of a qel run, from its arguments to its exit status, on the
// streams and the error sink given, so that the tests run it in process.
#pragma once

#include "Output.h"

#include <iosfwd>
#include <span>
#include <string>

namespace cli {

/// `arguments` are those after the program's name.
int Main(std::span<const std::string> arguments, std::istream& in, std::ostream& out,
         Output::Sink errors);

} // namespace cli
