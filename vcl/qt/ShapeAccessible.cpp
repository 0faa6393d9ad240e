/*
 * Gives Qt's accessibility its view of shapes and group boxes. Once InstallShapeAccessible has
 * registered the factory, Qt passes Interface a class name and an object and gets back a
 * ShapeAccessible, a GroupBoxAccessible or null. A shape's answers are read from its control at
 * each query, while its announced signal is turned into accessibility events. Both classes rely on
 * IsDecoration: a decorative shape reports itself invisible, and a group drops it from its
 * children.
 */
#include "vcl/qt/ShapeAccessible.h"

#include "vcl/qt/Shape.h"
#include "vcl/qt/StdCtrls.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace vcl::qt {

namespace {

class ShapeAccessible : public QAccessibleWidget
{
public:
    explicit ShapeAccessible(qt::Shape* shape) : QAccessibleWidget(shape, QAccessible::CheckBox)
    {
        // Connected only once a screen reader has asked for this shape: until
        // then a change of colour costs no more than its repaint.
        changed_ = QObject::connect(
            shape, &qt::Shape::announced, shape,
            [this](bool checked, bool description) { Announce(checked, description); });
    }
    // The connection's context is the shape, which can outlive this object; left connected, the
    // lambda would call through a dangling this.
    ~ShapeAccessible() override { QObject::disconnect(changed_); }

    QString text(QAccessible::Text t) const override
    {
        // A description set on the widget wins over the colour's word, but Value is the word
        // regardless. A colour without a meaning gives an empty text.
        if (t == QAccessible::Value ||
            (t == QAccessible::Description && Shape()->accessibleDescription().isEmpty()))
            return ToQString(Meaning() ? Meaning()->word.View() : StringView());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // A group leaves decoration out, but a shape under another kind of parent can still be
        // reached, so it also says so itself.
        if (IsDecoration(Shape())) {
            state.invisible = true;
            return state;
        }
        // Shows the input; nothing the user does changes it.
        state.checkable = true;
        state.readOnly = true;
        state.checked = Meaning() && Meaning()->lit;
        return state;
    }

private:
    qt::Shape* Shape() const { return static_cast<qt::Shape*>(widget()); }
    const ColorMeaning* Meaning() const { return Shape()->Control().Meaning(); }

    // What the shared control found changed (TShape::AccessibleValues).
    void Announce(bool litChanged, bool wordChanged)
    {
        if (!QAccessible::isActive())
            return;
        if (litChanged) {
            // The event names which state flipped, not its new value: checked is set here even
            // when the shape goes from lit to unlit, and the client reads state() for the rest.
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(Shape(), changed);
            QAccessible::updateAccessibility(&event);
        }
        if (wordChanged) {
            QAccessibleEvent event(Shape(), QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }

    QMetaObject::Connection changed_;
};

/// A group box as Qt presents one (its title as name, the group labelling
/// what it holds) whose children leave out the decoration it holds.
class GroupBoxAccessible : public QAccessibleWidget
{
public:
    explicit GroupBoxAccessible(GroupBox* group) : QAccessibleWidget(group, QAccessible::Grouping)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // A name Qt already finds wins and keeps its ampersands; only the title used in its place
        // is stripped.
        QString text = QAccessibleWidget::text(t);
        if (text.isEmpty() && t == QAccessible::Name)
            text = StripAmpersands(Group()->title());
        return text;
    }

    // Count, child and index all go through Children(), so they agree: with a shadow, a circle and
    // a label the count is 2, child(0) is the circle and the shadow's index is -1.
    int childCount() const override { return int(Children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = Children();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // An interface need not have a widget behind it; the check makes the cast below valid.
        if (child == nullptr || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(Children().indexOf(static_cast<QWidget*>(child->object())));
    }

    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto relations = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && !Group()->title().isEmpty()) {
            for (QWidget* child : Children())
                relations.append(
                    {QAccessible::queryAccessibleInterface(child), QAccessible::Labelled});
        }
        return relations;
    }

private:
    GroupBox* Group() const { return static_cast<GroupBox*>(widget()); }

    // The child widgets Qt would list, in the same order, without decoration.
    QList<QWidget*> Children() const
    {
        QList<QWidget*> children;
        for (QObject* object : Group()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // A window parented to the group is on its own on the screen, so it is no child here.
            if (child != nullptr && !child->isWindow() && !IsDecoration(child))
                children.append(child);
        }
        return children;
    }

    // "&Inputs" is read "Inputs", "&&" is a literal "&".
    static QString StripAmpersands(QString text)
    {
        // The step after a removal skips the character that moved into place, which keeps the
        // second of a pair: "A&&B" loses the "&" at 1, and i moves on to 2, past the one left.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'&')
                text.remove(i, 1);
        }
        return text;
    }
};

QAccessibleInterface* Interface(const QString& className, QObject* object)
{
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    // Null for other class names lets Qt go on looking for an interface elsewhere.
    if (className == QLatin1String(qt::Shape::staticMetaObject.className()))
        return new ShapeAccessible(static_cast<qt::Shape*>(object));
    if (className == QLatin1String(GroupBox::staticMetaObject.className()))
        return new GroupBoxAccessible(static_cast<GroupBox*>(object));
    return nullptr;
}

} // namespace

bool IsDecoration(const QWidget* widget)
{
    // Null or a widget of another class fails the cast and so is never decoration.
    const auto* shape = qobject_cast<const qt::Shape*>(widget);
    return shape != nullptr && shape->Control().AccessibleValues().empty() &&
           shape->accessibleName().isEmpty();
}

void InstallShapeAccessible()
{
    // A static's initialiser runs once; the comma gives the void call a value to store.
    static const bool installed = (QAccessible::installFactory(Interface), true);
    (void)installed;
}

} // namespace vcl::qt
