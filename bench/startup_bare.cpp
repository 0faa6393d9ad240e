// The toolkit's floor: a bare Qt window of the panel's client size, started
// and quit after its first frame exactly as the panel's start-up benchmark is.
#include "FirstFrame.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    bench::QuitAfterFirstFrame hook(&application);
    QWidget window;
    window.resize(455, 265);
    window.show();
    return application.exec();
}
