/*
 * Works out completion and events from the field alone, keeping no state between calls. Edited
 * completes first, then reports the change, then selects and reports an exact match; Chosen
 * likewise reports a change before the click.
 */
#include "vcl/generic/Completion.h"

#include "vcl/CaseFold.h"

namespace vcl::generic {

int Completion::FirstBeginning(StringView text) const
{
    for (int i = 0, n = field_.Count(); i < n; ++i) {
        const String item = field_.Item(i);
        if (item.Length() >= text.size() &&
            SameTextIgnoringCase(item.View().substr(0, text.size()), text))
            return i;
    }
    return -1;
}

int Completion::Exactly(StringView text) const
{
    for (int i = 0, n = field_.Count(); i < n; ++i) {
        if (field_.Item(i).View() == text)
            return i;
    }
    return -1;
}

void Completion::Edited(bool deleting)
{
    String text = field_.Text();
    if (!deleting && !text.IsEmpty()) {
        if (const int index = FirstBeginning(text); index >= 0) {
            const String item = field_.Item(index);
            if (item.Length() > text.Length()) {
                field_.ShowCompleted(item, text.Length());
                // The exact search below must see the completed text: typing "ab" with an entry
                // "Abc" completes and selects "Abc" at once.
                text = item;
            }
        }
    }
    field_.ReportChange();
    // Runs after a deletion too: cutting "Abc" back to a listed "Ab" selects that entry.
    if (const int index = Exactly(text); index >= 0) {
        field_.SelectEntry(index);
        field_.ReportClick();
    }
}

void Completion::Chosen(int index)
{
    if (index < 0 || index >= field_.Count())
        return;
    const String item = field_.Item(index);
    // Choosing the entry already shown reports the click alone.
    if (field_.Text() != item) {
        field_.ShowChosen(item);
        field_.ReportChange();
    }
    field_.ReportClick();
}

} // namespace vcl::generic
