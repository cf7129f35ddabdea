#include "ui/kit/AccessibleControl.h"

#include "core/Localizer.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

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
        // A checkable button that is not told otherwise is chosen while checked.
        const QVariant told = widget()->property(kChosenProperty);
        QAbstractButton *b = button();
        const bool chosen = told.isValid() ? told.toBool() : (b && b->isCheckable() && b->isChecked());
        if (reportsChecked(role()) || (role() == QAccessible::Button && (told.isValid() || (b && b->isCheckable())))) {
            // A button told whether it is on is a toggle button.
            s.checkable = true;
            s.checked = chosen;
        } else if (role() != QAccessible::Button && role() != QAccessible::StaticText) {
            s.selectable = true;
            s.selected = chosen;
        }
        if (b)
            s.pressed = b->isDown();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (QAbstractButton *b = button(); b && widget()->isEnabled()) {
            if (b->isCheckable())
                names.prepend(QAccessibleActionInterface::toggleAction());
            names.prepend(QAccessibleActionInterface::pressAction());
        }
        return names;
    }

    // Pressing or toggling is a click: what the control does follows its click, and
    // a checked state changed without it would show a choice nothing acted on.
    void doAction(const QString &name) override
    {
        if (name == QAccessibleActionInterface::pressAction() || name == QAccessibleActionInterface::toggleAction()) {
            if (QAbstractButton *b = button(); b && b->isEnabled())
                b->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton *button() const { return qobject_cast<QAbstractButton *>(widget()); }
};

// The application at the root of the accessibility tree: its windows are the top
// levels Qt lists (every one but the desktop and the popups) and the popups shown now.
class ApplicationRoot final : public QAccessibleInterface
{
public:
    bool isValid() const override { return qApp != nullptr; }
    QObject *object() const override { return qApp; }
    QWindow *window() const override { return nullptr; }
    QAccessibleInterface *focusChild() const override
    {
        QWindow *focused = QGuiApplication::focusWindow();
        return focused ? focused->accessibleRoot() : nullptr;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return nullptr; }
    QAccessibleInterface *child(int index) const override
    {
        const QObjectList all = windows();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all.at(index)) : nullptr;
    }
    int childCount() const override { return int(windows().size()); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(windows().indexOf(child->object())) : -1;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QGuiApplication::applicationName();
        if (t == QAccessible::Description)
            return QCoreApplication::applicationFilePath();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return {}; }

private:
    static QObjectList windows()
    {
        QObjectList out;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->type() == Qt::Desktop || (window->type() == Qt::Popup && !window->isVisible()))
                continue;
            if (QAccessibleInterface *root = window->accessibleRoot(); root && root->object())
                out.append(root->object());
        }
        return out;
    }
};

QAccessibleInterface *applicationFactory(const QString &className, QObject *object)
{
    if (object == qApp && className == QLatin1String(object->metaObject()->className()))
        return new ApplicationRoot;
    return nullptr;
}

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
    if (role.isValid() && (reportsChecked(QAccessible::Role(role.toInt())) || role.toInt() == QAccessible::Button))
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

void listOpenPopups()
{
    static const bool installed = [] {
        QAccessible::installFactory(applicationFactory);
        // Qt's own root, if one was made already, gives way to this one.
        if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(qApp);
            made && !dynamic_cast<ApplicationRoot *>(made))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace AccessibleControl

} // namespace vr
