// diodemo's own start-up, with the same libraries (the panel and the
// stand-in libqel.so), ended at its first frame.
#include "StartupProgram.h"
#include "panel/Unit1.h"

int main(int argc, char* argv[])
{
    return bench::StartToFirstFrame(argc, argv, Form1);
}
