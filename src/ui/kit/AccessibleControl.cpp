#include "ui/kit/AccessibleControl.h"

#include "core/Localizer.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QWidget>

namespace vr {

namespace {

constexpr char kRoleProperty[] = "accessibleControlRole";
constexpr char kChosenProperty[] = "selected";
constexpr char kNameKeyProperty[] = "accessibleNameKey";

bool reportsChecked(QAccessible::Role role)
{
    return role == QAccessible::RadioButton || role == QAccessible::CheckBox;
}

class PaintedControl final : public QAccessibleWidget
{
public:
    PaintedControl(QWidget *widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty()) {
            if (auto *b = button())
                text = b->text();
        }
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const bool chosen = widget()->property(kChosenProperty).toBool();
        if (reportsChecked(role())) {
            s.checkable = true;
            s.checked = chosen;
        } else if (role() != QAccessible::Button) {
            s.selectable = true;
            s.selected = chosen;
        }
        if (QAbstractButton *b = button())
            s.pressed = b->isDown();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (button() && widget()->isEnabled())
            names.prepend(QAccessibleActionInterface::pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        if (name == QAccessibleActionInterface::pressAction()) {
            if (QAbstractButton *b = button(); b && b->isEnabled())
                b->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton *button() const { return qobject_cast<QAbstractButton *>(widget()); }
};

QAccessibleInterface *paintedControlFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new PaintedControl(widget, QAccessible::Role(role.toInt()));
}

} // namespace

namespace AccessibleControl {

void setRole(QWidget *control, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(paintedControlFactory);
        return true;
    }();
    Q_UNUSED(installed);
    control->setProperty(kRoleProperty, int(role));
    // Qt makes a widget's interface as soon as anything about it changes (a button's
    // text set in its constructor does), and keeps it: one made before the role was
    // given is dropped, so the next question gets this role.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(control);
    if (made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void setChosen(QWidget *control, bool chosen)
{
    const QVariant before = control->property(kChosenProperty);
    if (before.isValid() && before.toBool() == chosen)
        return;
    control->setProperty(kChosenProperty, chosen);
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    const QVariant role = control->property(kRoleProperty);
    if (role.isValid() && reportsChecked(QAccessible::Role(role.toInt())))
        changed.checked = true;
    else
        changed.selected = true;
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
}

bool isChosen(const QWidget *control)
{
    return control->property(kChosenProperty).toBool();
}

void setName(QWidget *control, const QString &name)
{
    if (control->accessibleName() != name)
        control->setAccessibleName(name); // announces the new name itself
}

void setNameKey(QWidget *control, const QString &key)
{
    const bool following = control->property(kNameKeyProperty).isValid();
    control->setProperty(kNameKeyProperty, key);
    setName(control, localized(key));
    if (following)
        return;
    QObject::connect(&Localizer::instance(), &Localizer::languageChanged, control, [control] {
        setName(control, localized(control->property(kNameKeyProperty).toString()));
    });
}

} // namespace AccessibleControl

} // namespace vr
