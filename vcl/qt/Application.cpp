// The Qt port's application (vcl/Port.h): the toolkit, its look, and its
// event loop with a last guard.
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/Port.h"
#include "vcl/qt/Fonts.h"
#include "vcl/qt/Keyboard.h"
#include "vcl/qt/Native.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QResource>
#include <QStyle>
#include <QStyleFactory>
#include <cmath>

// The icons' resource, compiled into the library (vcl/qt/port.cmake).
static void InitIconResource()
{
    Q_INIT_RESOURCE(icons);
}

namespace vcl::qt {

namespace {

// The program's icon for every window, in each size drawn at build time:
// square RGBA rows, stored uncompressed, so taken where they lie.
QIcon ProgramIcon()
{
    InitIconResource();
    QIcon icon;
    const QDir dir(u":/diodemo/icons"_qs);
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QResource pixels(dir.filePath(name));
        const int side = int(std::lround(std::sqrt(double(pixels.size()) / 4)));
        if (pixels.compressionAlgorithm() != QResource::NoCompression ||
            qint64(side) * side * 4 != pixels.size())
            continue;
        icon.addPixmap(QPixmap::fromImage(
            QImage(pixels.data(), side, side, 4 * side, QImage::Format_RGBA8888)));
    }
    return icon;
}

// The toolkit's dispatch, with a last guard: an exception that escapes a
// handler's own guard is shown as any other instead of ending the program.
class GuardedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            ++escaped;
            ShowException(std::current_exception());
            return false;
        }
    }
    int escaped = 0;
};

class Application : public ApplicationPeer
{
public:
    Application(int& argc, char** argv) : qt_(argc, argv) {}

    void Initialize() override
    {
        // One look on every desktop: the classic widget style with its own
        // palette, whatever the desktop theme says.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette palette = QApplication::style()->standardPalette();
        // Disabled text in the classic mid grey: the style's own light grey
        // vanishes on the panel's yellow and silver fields.
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
        QApplication::setPalette(palette);
        QApplication::setWindowIcon(ProgramIcon());
        // A program whose own faces are damaged still runs, in the machine's
        // faces, after saying so.
        Guard([] { LoadShippedFonts(); });
        // A held key clicks a button once (TButton::DoKeyDown) only where
        // the window system's ups are the key's own.
        AskForRepeatsAsKeyDowns();
    }

    void Run(TForm& mainForm) override
    {
        mainForm.Show();
        QApplication::exec();
    }

    int EscapedExceptions() const override { return qt_.escaped; }

private:
    GuardedApplication qt_;
};

} // namespace

} // namespace vcl::qt

namespace vcl::port {

std::unique_ptr<ApplicationPeer> CreateApplication(int& argc, char** argv)
{
    return std::make_unique<qt::Application>(argc, argv);
}

} // namespace vcl::port
