// The main form of a program that fails to build it: linked with the
// program's own entry (app/main.cpp) in place of the panel, so that the exit
// status after a form that could not be constructed is the entry's own.
#include "panel/Unit1.h"

#include <stdexcept>

TForm1* Form1 = nullptr;

TForm1::TForm1(vcl::TComponent* owner) : TForm(owner)
{
    throw std::runtime_error("the form cannot be built");
}
