#include "vcl/qt/Keyboard.h"

#include <QGuiApplication>
// After Qt's headers: Xlib's macros (None, KeyPress, ...) would clash.
#include <X11/XKBlib.h>

namespace vcl::qt {

void AskForRepeatsAsKeyDowns()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->display() == nullptr)
        return;
    Bool supported = False;
    XkbSetDetectableAutoRepeat(x11->display(), True, &supported);
}

} // namespace vcl::qt
