// What the Qt port gives the shared code besides windows: colours, the
// executable's path and the message box.
#include "vcl/qt/Native.h"

#include "vcl/Dialogs.h"
#include "vcl/Port.h"

#include <QApplication>
#include <QMessageBox>
#include <QPalette>

namespace vcl::qt {

QColor ToQColor(TColor color)
{
    if (IsSystemColor(color)) {
        switch (SystemColorOf(color)) {
        case SystemColor::WindowText:
            return QGuiApplication::palette().color(QPalette::WindowText);
        }
    }
    const RGB rgb = ToRGB(color);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

} // namespace vcl::qt

namespace vcl::port {

void ShowMessageBox(const MessageBoxRequest& request)
{
    QMessageBox box(request.icon == MessageIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon,
                    qt::ToQString(request.title), qt::ToQString(request.text), QMessageBox::Ok,
                    QApplication::activeWindow());
    // Shown as given: a message that happens to look like markup stays text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

String ExecutablePath()
{
    return qt::FromQString(QCoreApplication::applicationFilePath());
}

} // namespace vcl::port
