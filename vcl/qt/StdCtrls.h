// The Qt widgets of the standard controls (vcl/StdCtrls.h): what each adds to
// the toolkit's own widget.
#pragma once

#include "vcl/StdCtrls.h"
#include "vcl/SysUtils.h"
#include "vcl/qt/Native.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace vcl::qt {

/// Return, Enter and Space on a focused button go to the shared rule
/// (TButton::DoKeyDown), in any window, not only in dialogs: each key down
/// and every up but the toolkit's marked repeats (a marked up is no up).
class Button : public QPushButton, public Native
{
public:
    Button(TComponent* component, const QString& caption, QWidget* parent)
        : QPushButton(caption, parent), Native(component)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (const auto key = ButtonKey(*event)) {
            As<TButton>(Component())->DoKeyDown(*key);
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        if (const auto key = ButtonKey(*event)) {
            if (!event->isAutoRepeat())
                As<TButton>(Component())->DoKeyUp(*key);
            event->accept();
            return;
        }
        QPushButton::keyReleaseEvent(event);
    }

private:
    static std::optional<TButtonKey> ButtonKey(const QKeyEvent& event)
    {
        if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return std::nullopt;
        switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return TButtonKey::Return;
        case Qt::Key_Space:
            return TButtonKey::Space;
        default:
            return std::nullopt;
        }
    }
};

/// Captions are exact, runs of blanks included.
class Label : public QLabel, public Native
{
public:
    Label(TComponent* component, const QString& caption, QWidget* parent)
        : QLabel(caption, parent), Native(component)
    {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
};

/// The group's colour everywhere, the shared etched edge and caption
/// (vcl/generic/EtchedFrame.h) on it: drawn here rather than by the style,
/// which would read its frame from an image and so load every image-format
/// plugin at the first paint. Its own class name lets the port give it an
/// accessible interface of its own (see ShapeAccessible.h).
class GroupBox : public QGroupBox, public Native
{
    Q_OBJECT
public:
    GroupBox(TComponent* component, const QString& caption, QWidget* parent = nullptr)
        : QGroupBox(caption, parent), Native(component)
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CheckBox : public QCheckBox, public Native
{
public:
    CheckBox(TComponent* component, const QString& caption, QWidget* parent)
        : QCheckBox(caption, parent), Native(component)
    {
    }
};

/// Disabled, it is read-only to a screen reader as it is to the mouse: Qt
/// reports a line edit that is not read-only as editable, enabled or not.
class Edit : public QLineEdit, public Native
{
public:
    Edit(TComponent* component, const QString& text, QWidget* parent)
        : QLineEdit(text, parent), Native(component)
    {
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            setReadOnly(!isEnabled());
        QLineEdit::changeEvent(event);
    }
};

} // namespace vcl::qt
