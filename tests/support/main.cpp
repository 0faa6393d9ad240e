// The main of every test executable: on Qt's offscreen platform unless
// another one is asked for.
#include "support/RunAllTests.h"

#include <QByteArray>
#include <QtGlobal>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return support::RunAllTests(argc, argv);
}
