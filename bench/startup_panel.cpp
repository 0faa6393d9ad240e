// diodemo's own start-up, quit after its first frame: the program entry of
// app/main.cpp step by step, with the same libraries (the panel and the
// stand-in libqel.so), plus the hook that ends the loop.
#include "FirstFrame.h"
#include "panel/Unit1.h"

int main(int argc, char* argv[])
{
    vcl::TApplication application(argc, argv);
    bench::QuitAfterFirstFrame hook(QCoreApplication::instance());
    vcl::Application->Initialize();
    vcl::Application->CreateForm(Form1);
    vcl::Application->Run();
    return 0;
}
