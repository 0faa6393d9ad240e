// The Qt widgets of the standard controls (vcl/StdCtrls.h): what each adds to
// the toolkit's own widget.
#pragma once

#include "vcl/qt/Native.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vcl::qt {

/// Return or Enter on a focused button clicks it, as Space does, in any
/// window, not only in dialogs. Held down, either key clicks once.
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
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!event->isAutoRepeat())
                click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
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

/// Drawn as the Windows build's group box is: the group's colour everywhere,
/// the classic etched frame through the middle of the caption line and the
/// caption on it from 8 px in. Drawn here rather than by the style, which
/// would read its frame from an image and so load every image-format plugin
/// at the first paint. Its own class name lets the port give it an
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
