// A library that must never be loaded: copied under the names of the
// program's libraries into the directory the program is started from, it
// says so and ends the process the moment the loader runs it.
#include <unistd.h>

namespace {
__attribute__((constructor)) void Loaded()
{
    static const char message[] = "decoy library loaded from the current directory\n";
    (void)!write(2, message, sizeof message - 1);
    _exit(97);
}
} // namespace
