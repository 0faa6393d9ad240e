// The loaded libqel.so as the dynamic loader knows it; diodemo's own exports
// its version under a name no board maker's library has.
#include "app/Version.h"
#include "diodemo/Version.h"
#include "driver/QEL.h"

#include <cstdio>
#include <dlfcn.h>

namespace diodemo {

DriverIdentity LoadedDriver()
{
    DriverIdentity driver;
    // The definition the program is bound to, not a stub of its own.
    void* entry = dlsym(RTLD_DEFAULT, "QEL_DriverInit");
    Dl_info info{};
    if (entry == nullptr || dladdr(entry, &info) == 0 || info.dli_fname == nullptr)
        return driver;
    driver.path = info.dli_fname;
    if (void* library = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD)) {
        if (auto* version = static_cast<const char*>(dlsym(library, DIODEMO_DRIVER_VERSION_SYMBOL)))
            driver.ownVersion = version;
        dlclose(library);
    }
    return driver;
}

void WriteToUser(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

} // namespace diodemo
