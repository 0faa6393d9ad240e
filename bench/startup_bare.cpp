// The floor: the main window's frame, size, colour and font, nothing in it,
// started as diodemo starts and ended at its first frame.
#include "StartupProgram.h"

namespace {
const vcl::FormDescription& Bare()
{
    static const vcl::FormDescription description = bench::EmptyForm1();
    return description;
}
} // namespace

int main(int argc, char* argv[])
{
    bench::DescribedForm<Bare>* form = nullptr;
    return bench::StartToFirstFrame(argc, argv, form);
}
