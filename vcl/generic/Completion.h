// An editable combo box's completion and its two events, for a toolkit
// whose combo box completes nothing itself (vcl/PortTraits.h). The rule, as
// vcl/ComboBox.h states it: typed text is completed to the first entry it
// begins (letter case ignored, vcl/CaseFold.h), the completed part selected
// so that typing on replaces it, unless the operator's change deleted;
// OnChange follows every change of the text; OnClick follows an entry
// becoming the selected one, chosen from the list or reached by typing it
// exactly. The program's own changes of the text report nothing.
#pragma once

#include "vcl/String.h"

#include <cstddef>

namespace vcl::generic {

/// What the completion asks of the port's combo box. None of the changes it
/// makes may report back to the completion.
class CompletionField
{
public:
    virtual ~CompletionField() = default;
    virtual String Text() const = 0;
    virtual int Count() const = 0;
    virtual String Item(int index) const = 0;
    /// Shows `text`, the first `typed` characters as typed, the rest
    /// selected.
    virtual void ShowCompleted(const String& text, std::size_t typed) = 0;
    /// Shows an entry's text, chosen from the list.
    virtual void ShowChosen(const String& text) = 0;
    /// Makes entry `index` the selected one, the text, cursor and selection
    /// left as they are.
    virtual void SelectEntry(int index) = 0;
    /// The combo box's events (TComboBox::DoChange, DoClick).
    virtual void ReportChange() = 0;
    virtual void ReportClick() = 0;
};

class Completion
{
public:
    explicit Completion(CompletionField& field) : field_(field) {}

    /// The operator changed the text: typed, pasted, cut or deleted
    /// (`deleting`: the change took characters away).
    void Edited(bool deleting);
    /// The operator chose entry `index` of the list (mouse, arrow keys).
    void Chosen(int index);

private:
    int FirstBeginning(StringView text) const;
    int Exactly(StringView text) const;

    CompletionField& field_;
};

} // namespace vcl::generic
