// The Qt widget of a TComboBox (vcl/ComboBox.h): an editable combo box with a drop-down list and
// completion of typed text against the list. It has two triggers:
//   entrySelected()    an entry of the list becomes the selected one: chosen
//                      with the mouse or keyboard, or typed text that the
//                      completion turns into an entry (OnClick);
//   editTextChanged()  every change of the text, typed or chosen (OnChange).
// Typed text that matches no entry is shown but selects nothing.
#pragma once

#include "vcl/qt/Native.h"

#include <QComboBox>

namespace vcl::qt {

class ComboBox : public QComboBox, public Native
{
    Q_OBJECT
public:
    explicit ComboBox(TComponent* component, QWidget* parent = nullptr);

    /// The height in pixels of each row of the drop-down list; 0 leaves it to
    /// the style. It takes effect when the list is next shown.
    void SetItemHeight(int height);
    void showPopup() override;

signals:
    void entrySelected();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static bool IsTyping(const QEvent& event);
    // Makes the box's completion of typed text against its list; until then
    // nothing completes, and nothing but a key asks for it.
    void AttachCompletions();
    void SelectTypedEntry();

    int itemHeight_ = 0;
    bool rowsSized_ = true; // the list's rows have itemHeight_
    bool inKey_ = false;
    bool edited_ = false;
};

} // namespace vcl::qt
