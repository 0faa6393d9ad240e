// What every start-up benchmark program runs: the program entry of
// app/main.cpp step by step, with the first-frame hook added. Only the form
// differs between them.
#pragma once

#include "FirstFrame.h"
#include "vcl/FormDescription.h"
#include "vcl/FormLoader.h"
#include "vcl/Forms.h"

namespace bench {

template <class Form> int StartToFirstFrame(int argc, char* argv[], Form*& reference)
{
    vcl::TApplication application(argc, argv);
    EndAtFirstFrame hook(QCoreApplication::instance());
    vcl::Application->Initialize();
    vcl::Application->CreateForm(reference);
    vcl::Application->Run();
    return 0;
}

/// A form built from a description, as TForm1 builds its own, with no
/// handlers.
template <const vcl::FormDescription& (*Description)()> class DescribedForm : public vcl::TForm
{
public:
    DescribedForm() { vcl::LoadForm(*this, Description()); }
};

/// The main window without its components: its name, title, frame, client
/// size, colour and font, nothing in it.
vcl::FormDescription EmptyForm1();

} // namespace bench
