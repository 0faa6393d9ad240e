// Says one line through the library's log, then ends: the program
// test_log_file runs under its debugger to catch what reaches the debugger.
#include "driver/Log.h"

int main()
{
    qel::Log("sim", "to the debugger: Grüße");
    return 0;
}
