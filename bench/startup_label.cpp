// What any window with text pays: the bare window plus one label in the
// form's own font, started as diodemo starts and ended at its first frame.
#include "StartupProgram.h"

namespace {
const vcl::FormDescription& OneLabel()
{
    static const vcl::FormDescription description = [] {
        vcl::FormDescription form = bench::EmptyForm1();
        form.components.push_back({.name = u"Label1",
                                   .cls = vcl::ComponentClass::Label,
                                   .parent = form.name,
                                   .bounds = {9, 20, 120, 13},
                                   .caption = u"TotalBoard : "});
        return form;
    }();
    return description;
}
} // namespace

int main(int argc, char* argv[])
{
    bench::DescribedForm<OneLabel>* form = nullptr;
    return bench::StartToFirstFrame(argc, argv, form);
}
