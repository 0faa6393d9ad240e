/*
 * Strips a copy of the real form's description, keeping its remaining properties.
 */
#include "StartupProgram.h"

#include "window/Form1.h"

namespace bench {

vcl::FormDescription EmptyForm1()
{
    vcl::FormDescription form = window::Form1Description();
    form.events.clear();
    form.components.clear();
    return form;
}

} // namespace bench
