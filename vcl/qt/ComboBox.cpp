#include "vcl/qt/ComboBox.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

namespace vcl::qt {

namespace {
// QComboBox::setLineEdit gives a line that has no completer one of its own,
// connected to the whole list. A line handed over with this stand-in is left
// alone; the stand-in is taken off again at once, shared by every box.
QCompleter& StandIn()
{
    static QPointer<QCompleter> standIn;
    if (standIn.isNull())
        standIn = new QCompleter(QCoreApplication::instance());
    return *standIn;
}
} // namespace

ComboBox::ComboBox(TComponent* component, QWidget* parent) : QComboBox(parent), Native(component)
{
    // Editable, with the completion the toolkit gives an editable box, made
    // only when a key first reaches the box: set up, it costs about half the
    // box's construction, and most boxes are never typed into.
    auto* edit = new QLineEdit(this);
    edit->setCompleter(&StandIn());
    setLineEdit(edit);
    edit->setCompleter(nullptr);
    edit->installEventFilter(this);
    // Typed text never grows the list.
    setInsertPolicy(QComboBox::NoInsert);

    // `activated` is Qt's signal for the operator choosing an entry in the
    // list (mouse, or arrow keys on the closed box). A typed entry is caught
    // from textEdited, which only the operator's edits raise; programmatic
    // text changes never count as a selection.
    connect(this, &QComboBox::activated, this, &ComboBox::entrySelected);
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

void ComboBox::SetItemHeight(int height)
{
    // Only a shown list has rows to size: setting the delegate now would build
    // the whole drop-down, a large share of the box's start-up, for a list
    // most runs never open.
    itemHeight_ = height;
    rowsSized_ = false;
}

void ComboBox::showPopup()
{
    if (!rowsSized_) {
        // The combo box owns the delegate and deletes the one it replaces.
        setItemDelegate(itemHeight_ > 0 ? new FixedRowDelegate(itemHeight_, this)
                                        : new QStyledItemDelegate(this));
        rowsSized_ = true;
    }
    QComboBox::showPopup();
}

void ComboBox::AttachCompletions()
{
    if (completer() != nullptr)
        return;
    // What QComboBox::setLineEdit makes for a line of its own.
    auto* completion = new QCompleter(model(), lineEdit());
    completion->setCaseSensitivity(Qt::CaseInsensitive);
    completion->setCompletionMode(QCompleter::InlineCompletion);
    completion->setCompletionColumn(modelColumn());
    setCompleter(completion);
}

bool ComboBox::IsTyping(const QEvent& event)
{
    const auto type = event.type();
    return type == QEvent::KeyPress || type == QEvent::ShortcutOverride ||
           type == QEvent::InputMethod;
}

bool ComboBox::event(QEvent* event)
{
    if (IsTyping(*event))
        AttachCompletions();
    return QComboBox::event(event);
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // Keys sent to the line itself complete as well.
    if (watched == lineEdit() && IsTyping(*event))
        AttachCompletions();
    return QComboBox::eventFilter(watched, event);
}

void ComboBox::keyPressEvent(QKeyEvent* event)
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

void ComboBox::SelectTypedEntry()
{
    const int index = findText(lineEdit()->text(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    // The line already shows the entry's text, so selecting it leaves the
    // text, cursor and completion highlight as the operator left them.
    setCurrentIndex(index);
    emit entrySelected();
}

} // namespace vcl::qt
