// A Qt generic plugin that the program checks load into diodemo
// (QT_QPA_GENERIC_PLUGINS=pressexit[:MODE]), so that the program runs as
// shipped, options and all, on the offscreen platform, where nothing from
// outside can click. Once the main window is exposed it prints the libqel.so
// the process loaded and the board count the window shows, then clicks Exit
// as a user would; the program ends through its own close. A message box in
// the way is printed and ends the process with status 3. MODE, a list split
// by '+':
//   answer  a message box is printed and answered instead, by Return on its
//           default button, as an operator would;
//   close   the window is closed by the window system (its close command)
//           instead of by Exit.
#include <QAbstractButton>
#include <QApplication>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {
QWidget* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"Form1" && w->windowHandle() && w->windowHandle()->isExposed())
            return w;
    return nullptr;
}

const char* LoadedDriver()
{
    Dl_info info{};
    void* entry = dlsym(RTLD_DEFAULT, "QEL_DriverInit");
    return entry && dladdr(entry, &info) && info.dli_fname ? info.dli_fname : "(none)";
}

// Looks for the window every 10 ms until it is there, then presses Exit.
class ExitPresser : public QObject
{
public:
    explicit ExitPresser(const QString& mode)
        : answer_(mode.split(u'+').contains(u"answer"_qs)),
          close_(mode.split(u'+').contains(u"close"_qs))
    {
        connect(&poll_, &QTimer::timeout, this, &ExitPresser::Step);
        poll_.start(10);
    }

private:
    void Step()
    {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::printf("message box: %s\n", qPrintable(box->text()));
            std::fflush(stdout);
            if (!answer_)
                std::_Exit(3);
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        QWidget* form = MainWindow();
        if (!form)
            return;
        auto* exitButton = form->findChild<QAbstractButton*>(u"Button2"_qs);
        QWidget* total = form->findChild<QWidget*>(u"eTotal"_qs);
        if (!exitButton || !total)
            return;
        poll_.stop();
        std::printf("driver %s boards %s\n", LoadedDriver(),
                    qPrintable(total->property("text").toString()));
        std::fflush(stdout);
        if (close_)
            form->windowHandle()->close(); // the platform's close event, as a window manager's
        else
            QTest::mouseClick(exitButton, Qt::LeftButton);
    }

    bool answer_;
    bool close_;
    QTimer poll_;
};
} // namespace

class PressExitPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "press_exit.json")
public:
    QObject* create(const QString& key, const QString& mode) override
    {
        return key == u"pressexit" ? new ExitPresser(mode) : nullptr;
    }
};

#include "press_exit.moc"
