// The start-up floors with no code of diodemo's: a bare Qt window of the
// panel's client size, and (built with BENCH_FLOOR_LABEL) the same with one
// label in Qt's default font, each ended at its first frame. They measure
// what Qt itself costs, against which the panel's own share is judged.
#include "FirstFrame.h"

#include <QApplication>
#include <QWidget>
#ifdef BENCH_FLOOR_LABEL
#include <QLabel>
#endif

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    bench::EndAtFirstFrame hook(&application);
    QWidget window;
    window.resize(455, 265);
#ifdef BENCH_FLOOR_LABEL
    QLabel label(QStringLiteral("TotalBoard : "), &window);
    label.move(9, 20);
#endif
    window.show();
    return QApplication::exec();
}
