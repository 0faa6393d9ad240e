// The Qt port's side of the interface, for code that works with the Qt
// widgets themselves: the port's own sources, its tests and the tools. Each
// control is a real QWidget named after its component, so a test finds it by
// object name and drives it with real events.
#pragma once

#include "vcl/Classes.h"
#include "vcl/Graphics.h"
#include "vcl/System.h"

#include <QColor>
#include <QString>
#include <QStringView>

class QObject;
class QTimer;
class QWidget;

namespace vcl {

class TControl;
class TForm;
class TTimer;

namespace qt {

inline QString ToQString(StringView text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}
inline String FromQString(QStringView text)
{
    return String(
        StringView(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
}

/// The colour a TColor stands for; system colours come from the
/// application's palette. Throws std::invalid_argument for a system colour the
/// panel does not use.
QColor ToQColor(TColor color);

/// What every widget of the port has: the control it stands for.
class Native
{
public:
    explicit Native(TComponent* component) : component_(component) {}
    virtual ~Native() = default;
    TComponent* Component() const noexcept { return component_; }

private:
    TComponent* component_;
};

/// The widget of a control (the window of a form); null before it has one
/// or once the toolkit destroyed it.
QWidget* WidgetOf(const TControl* control);
/// The timer of a TTimer.
QTimer* TimerOf(const TTimer* timer);
/// The component a widget or timer of the port stands for, or nullptr.
TComponent* ComponentOf(const QObject* object);
/// That component as class T, or nullptr.
template <class T> T* ComponentAs(const QObject* object)
{
    return dynamic_cast<T*>(ComponentOf(object));
}

} // namespace qt
} // namespace vcl
