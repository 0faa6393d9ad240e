#include "vcl/ComboBox.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace vcl {

TComboBox::TComboBox(QWidget* parent) : TControl(parent)
{
    // Editable, with the completion the toolkit gives an editable box, wired
    // the same way. Only the completer's list is attached later, when a key
    // first reaches the box: attaching it costs about a third of the box's
    // set-up, and most boxes are never typed into.
    auto* edit = new QLineEdit(this);
    auto* completion = new QCompleter(edit);
    completion->setCaseSensitivity(Qt::CaseInsensitive);
    completion->setCompletionMode(QCompleter::InlineCompletion);
    edit->setCompleter(completion);
    setLineEdit(edit);
    setCompleter(completion);
    edit->installEventFilter(this);
    // Typed text never grows the list.
    setInsertPolicy(QComboBox::NoInsert);

    // `activated` is Qt's signal for the operator choosing an entry in the
    // list (mouse, or arrow keys on the closed box). A typed entry is caught
    // from textEdited, which only the operator's edits raise; programmatic
    // text changes never count as a selection.
    connect(this, &QComboBox::activated, this, &TComboBox::entrySelected);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (inKey_)
            edited_ = true;
        else
            SelectTypedEntry(); // pasted or dropped text
    });
}

namespace {
// Rows of one fixed height, whatever the style would make of the font.
class FixedRowDelegate : public QStyledItemDelegate
{
public:
    FixedRowDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};
} // namespace

void TComboBox::SetItemHeight(int height)
{
    // The combo box owns the delegate and deletes the one it replaces.
    setItemDelegate(height > 0 ? new FixedRowDelegate(height, this)
                               : new QStyledItemDelegate(this));
}

void TComboBox::AttachCompletions()
{
    if (completer()->model() != nullptr)
        return;
    completer()->setModel(model());
    completer()->setCompletionColumn(modelColumn());
}

bool TComboBox::IsTyping(const QEvent& event)
{
    const auto type = event.type();
    return type == QEvent::KeyPress || type == QEvent::ShortcutOverride ||
           type == QEvent::InputMethod;
}

bool TComboBox::event(QEvent* event)
{
    if (IsTyping(*event))
        AttachCompletions();
    return QComboBox::event(event);
}

bool TComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // Keys sent to the line itself complete as well.
    if (watched == lineEdit() && IsTyping(*event))
        AttachCompletions();
    return QComboBox::eventFilter(watched, event);
}

void TComboBox::keyPressEvent(QKeyEvent* event)
{
    // The completion extends typed text only after textEdited, within the
    // same key: judge the text once the key has been handled.
    inKey_ = true;
    edited_ = false;
    QComboBox::keyPressEvent(event);
    inKey_ = false;
    if (edited_)
        SelectTypedEntry();
}

void TComboBox::SelectTypedEntry()
{
    const int index = findText(lineEdit()->text(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    // The line already shows the entry's text, so selecting it leaves the
    // text, cursor and completion highlight as the operator left them.
    setCurrentIndex(index);
    emit entrySelected();
}

} // namespace vcl
