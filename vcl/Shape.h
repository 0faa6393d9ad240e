// A geometric shape painted over its parent, with a brush colour that shows a
// state. Only the circle is needed: its diameter is the shorter side of the
// rectangle, centred along the longer side, outlined by a 1 px black pen.
//
// How a poll tick becomes a repaint: the panel's Timer1Timer (panel/Unit1.h)
// sets each input indicator's BrushColor. An unchanged colour schedules
// nothing; a changed one asks the peer to repaint (ControlPeer::Invalidate),
// where the port may update the circle's inside alone. Where the figure lies
// is vcl/ShapeGeometry.h's rule.
#pragma once

#include "vcl/Controls.h"
#include "vcl/Graphics.h"
#include "vcl/ShapeTypes.h"

#include <utility>

namespace vcl {

class TShape : public TControl
{
public:
    using TControl::TControl;

    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType shape);

    TColor BrushColor() const { return brush_; }
    /// Repaints with the new colour; setting the colour it already has
    /// schedules no repaint.
    void SetBrushColor(TColor color);

    /// What its colours mean to a screen reader: the port says the word for
    /// the colour shown, and shows a lit one as checked. A change of colour
    /// announces only what a screen reader would hear differently
    /// (ControlPeer::Announce): the checked state when lit changed, the
    /// description when the word changed.
    const ColorWords& AccessibleValues() const { return accessibleValues_; }
    void SetAccessibleValues(ColorWords words);
    /// The meaning listed for the colour shown now, or nullptr.
    const ColorMeaning* Meaning() const;

private:
    TShapeType shape_ = TShapeType::stRectangle;
    TColor brush_ = clWhite; // the platform's default brush
    ColorWords accessibleValues_;
    // What a screen reader was last told.
    bool toldLit_ = false;
    String toldWord_;
};

} // namespace vcl
