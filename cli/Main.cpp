/*
 * Takes the arguments to an exit status: it parses them, answers help and version itself, hands a
 * run to RunFile, and gives any other command a Session of its own. Malformed arguments and an
 * unreadable run file end it before the driver is opened.
 */
#include "Main.h"

#include "Arguments.h"
#include "Commands.h"
#include "Exit.h"
#include "Interrupt.h"
#include "RunFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>

namespace cli {

namespace {

// The defaults here repeat those in Command, and the ranges and exit statuses repeat the tables
// and the Exit enum; nothing ties them together, so a change there needs one here.
constexpr const char* kUsage =
    R"(Usage: qel COMMAND [OPTION...]
Drives an I/O board through its driver library, with the panel's addressing.

  qel boards                         the number of boards the driver found
  qel write BOARD PORT SA WORD       set the 16 outputs at send address SA
  qel read BOARD PORT RA             the 16 inputs at receive address RA
  qel watch BOARD PORT RA            a line at each change of the inputs
      --interval MS                    between readings (default 100)
      --count N                        end after N lines (default: at Ctrl+C)
  qel expect BOARD PORT RA VALUE     wait until the inputs read VALUE
      --mask M                         compare only the bits set in M
      --within MS                      wait at most MS (default 1000)
  qel run FILE                       one command a line, # comments; - reads stdin

  --json     each result as one JSON object a line
  --help     this text
  --version  the version

PORT is 0 or 1, SA 0-7, RA 8-15, BOARD from 0. A WORD, VALUE or M is hex
(0x00FF), binary (0b0000000011111111) or decimal, at most 16 bits.
Exit status: 0 ok, 1 an expect not met, 2 usage, 3 the driver did not open,
4 no such board, 5 a call failed.
)";

} // namespace

int Main(std::span<const std::string> arguments, std::istream& in, std::ostream& out,
         Output::Sink errors)
{
    // Comes before any driver call, so that a signal during the open is noted and the Session
    // still gets to close the driver.
    CatchInterrupts();
    Output output(out, std::move(errors));
    auto parsed = Parse(arguments);
    if (const auto* why = std::get_if<std::string>(&parsed)) {
        output.Usage(*why);
        return kExitUsage;
    }
    // Refers into parsed, which has to outlive it.
    const Command& command = std::get<Command>(parsed);
    switch (command.verb) {
    case Verb::kHelp:
        out << kUsage << std::flush;
        return kExitOk;
    case Verb::kVersion:
        // Joined by the compiler from adjacent literals, so the macro has to be a string literal.
        out << "qel " QEL_CLI_VERSION "\n" << std::flush;
        return kExitOk;
    case Verb::kRun: {
        if (command.file == "-")
            return RunFile(in, command, output);
        std::ifstream file(command.file);
        if (!file) {
            // errno is read while the message is built, before any other output can change it.
            output.Usage("cannot read " + command.file + ": " + std::strerror(errno));
            return kExitUsage;
        }
        return RunFile(file, command, output);
    }
    default: {
        // Lives until the return, so the driver closes after the command on every path, a failed
        // open included.
        Session session(output);
        // kExitOk is 0 and so false: only a failure returns here.
        if (const Exit exit = session.Open(command))
            return exit;
        if (const Exit exit = session.CheckBoard(command))
            return exit;
        return session.Execute(command);
    }
    }
}

} // namespace cli
