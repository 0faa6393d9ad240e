#include "vcl/ComboBox.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace vcl {

TComboBox::TComboBox(QWidget* parent) : TControl(parent)
{
    setEditable(true);
    // Typed text never grows the list.
    setInsertPolicy(QComboBox::NoInsert);
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);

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
