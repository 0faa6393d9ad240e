#include "vcl/ShapeAccessible.h"

#include "vcl/Shape.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace vcl {

namespace {

class ShapeAccessible : public QAccessibleWidget
{
public:
    explicit ShapeAccessible(TShape* shape) : QAccessibleWidget(shape, QAccessible::Indicator)
    {
        // Connected only once a screen reader has asked for this shape: until
        // then a change of colour costs no more than its repaint.
        changed_ =
            QObject::connect(shape, &TShape::brushColorChanged, shape, [this] { AnnounceValue(); });
    }
    ~ShapeAccessible() override { QObject::disconnect(changed_); }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? Value() : QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // A shape that neither has a name nor means anything by its colour
        // (the grey shadow under an indicator) is decoration: kept out of what
        // a screen reader reads.
        if (Decoration())
            state.invisible = true;
        return state;
    }

private:
    TShape* Shape() const { return static_cast<TShape*>(widget()); }

    bool Decoration() const
    {
        return Shape()->AccessibleValues().isEmpty() && Shape()->accessibleName().isEmpty();
    }

    String Value() const
    {
        for (const auto& [color, word] : Shape()->AccessibleValues()) {
            if (color == Shape()->BrushColor())
                return word;
        }
        return {};
    }

    void AnnounceValue()
    {
        if (!QAccessible::isActive() || Shape()->AccessibleValues().isEmpty())
            return;
        QAccessibleValueChangeEvent event(Shape(), Value());
        QAccessible::updateAccessibility(&event);
    }

    QMetaObject::Connection changed_;
};

QAccessibleInterface* ShapeInterface(const QString& className, QObject* object)
{
    if (object != nullptr && object->isWidgetType() &&
        className == QLatin1String(TShape::staticMetaObject.className()))
        return new ShapeAccessible(static_cast<TShape*>(object));
    return nullptr;
}

} // namespace

void InstallShapeAccessible()
{
    static const bool installed = (QAccessible::installFactory(ShapeInterface), true);
    (void)installed;
}

} // namespace vcl
