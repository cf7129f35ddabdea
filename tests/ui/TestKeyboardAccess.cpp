// The keyboard's side of the kit: the focus ring follows the keyboard (and only it),
// Return presses the focused button, a choice grid is one Tab stop walked with the
// arrows, and painted controls tell screen readers their role, name and state.
#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ButtonStyles.h"
#include "ui/kit/EmojiGrid.h"
#include "ui/kit/KeyboardAccess.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/Motion.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/SymbolButton.h"

#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace vr;

namespace {

SymbolButton *symbolButton(QWidget *parent)
{
    auto *button = new SymbolButton(QStringLiteral("plus"), 12, Palette::textMuted(), QSize(24, 24), parent);
    AccessibleControl::setNameKey(button, VR_KEY("a11y_close"));
    return button;
}

// The ring's rectangle around a control, in its window's coordinates.
QRect ringAround(QWidget *control)
{
    const int outset = KeyboardAccess::kRingGap + KeyboardAccess::kRingWidth;
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size())
        .adjusted(-outset, -outset, outset, outset);
}

} // namespace

class TestKeyboardAccess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::setInstant(true);
        applyAppStyle(*qApp);
    }

    void ringFollowsTheKeyboardOnly()
    {
        test::TestEnvironment env;
        QWidget window;
        window.resize(300, 200);
        auto *column = new QVBoxLayout(&window);
        SymbolButton *first = symbolButton(&window);
        auto *field = new MacTextField(QStringLiteral("Name"), appFont(13), &window);
        auto *primary = new PrimaryButton(QStringLiteral("Create"), &window);
        column->addWidget(first);
        column->addWidget(field);
        column->addWidget(primary);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        KeyboardAccess *keyboard = KeyboardAccess::instance();
        QVERIFY(keyboard);

        // Tab goes round the window: from the last control to the first.
        primary->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(primary, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(keyboard->ringTarget(), first);
        QCOMPARE(keyboard->ringOverlay()->geometry(), ringAround(first));
        QCOMPARE(keyboard->ringOverlay()->parentWidget(), &window);
        // The ring is drawn in brandLight on its edge, and nothing inside it.
        const QImage image = window.grab().toImage();
        const QRect ring = ringAround(first);
        const QColor edge = image.pixelColor(ring.center().x(), ring.top() + 1);
        QVERIFY2(qAbs(edge.red() - Palette::brandLight().red()) < 40 && qAbs(edge.blue() - Palette::brandLight().blue()) < 40,
                 qPrintable(edge.name()));

        // A text input shows its caret, no ring.
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), field);
        QVERIFY(!keyboard->ringTarget());
        // A capsule button: the ring follows it.
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), primary);
        QCOMPARE(keyboard->ringTarget(), primary);
        // A click puts the ring away until the keyboard is used again.
        QTest::mouseClick(field, Qt::LeftButton);
        primary->setFocus(Qt::OtherFocusReason);
        QVERIFY(!keyboard->ringTarget());
        QTest::keyClick(primary, Qt::Key_Shift);
        QCOMPARE(keyboard->ringTarget(), primary);
        // Hidden with its control; the focus, and the ring, move on.
        primary->hide();
        QVERIFY(keyboard->ringTarget() != primary);
    }

    void ringStaysInsideItsScrollArea()
    {
        test::TestEnvironment env;
        QWidget window;
        window.resize(200, 120);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 40, 0, 0);
        auto *scroll = new QuietScrollArea;
        column->addWidget(scroll);
        auto *content = new QWidget;
        auto *rows = new QVBoxLayout(content);
        rows->setContentsMargins(10, 0, 10, 0);
        QList<SymbolButton *> buttons;
        for (int i = 0; i < 8; ++i) {
            buttons << symbolButton(content);
            rows->addWidget(buttons.last());
        }
        scroll->setWidget(content);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(scroll->focusPolicy(), Qt::NoFocus);

        buttons.first()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(buttons.first(), Qt::Key_Shift);
        const QRect viewport(scroll->viewport()->mapTo(&window, QPoint(0, 0)), scroll->viewport()->size());
        KeyboardAccess *keyboard = KeyboardAccess::instance();
        QCOMPARE(keyboard->ringTarget(), buttons.first());
        // The top of the ring would overlap what is above the list: it is cut there.
        QCOMPARE(keyboard->ringOverlay()->geometry(), ringAround(buttons.first()) & viewport);
        // Tabbing down scrolls the list; the ring moves with its control.
        for (int i = 1; i < buttons.size(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), buttons.last());
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
        QCOMPARE(keyboard->ringOverlay()->geometry(), ringAround(buttons.last()) & viewport);
    }

    void returnPressesTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true << 1;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << 1;
        QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true << 1;
        QTest::newRow("shift return is not a press") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << true << 0;
        QTest::newRow("disabled") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << 0;
    }

    void returnPressesTheFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        test::TestEnvironment env;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *ghost = new GhostButton(QStringLiteral("Cancel"), &window);
        column->addWidget(ghost);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ghost->setFocus(Qt::TabFocusReason);
        ghost->setEnabled(enabled);
        QSignalSpy clicked(ghost, &QAbstractButton::clicked);
        QTest::keyClick(ghost, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicked.count(), clicks);
    }

    void choiceGridIsOneStopWalkedWithArrows()
    {
        test::TestEnvironment env;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *before = symbolButton(&window);
        QStringList emojis;
        for (int i = 0; i < 12; ++i)
            emojis << QString::number(i);
        auto *grid = new EmojiGrid(emojis, 4, 30, 4, &window);
        auto *after = symbolButton(&window);
        column->addWidget(before);
        column->addWidget(grid);
        column->addWidget(after);
        // The owner takes every pick as the grid's value, as a sheet does.
        QStringList picks;
        connect(grid, &ChoiceGrid::picked, grid, [&](const QString &value) {
            picks << value;
            grid->setValue(value);
        });
        grid->setValue(QStringLiteral("5"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        const QList<QAbstractButton *> tiles = grid->tiles();
        int stops = 0;
        for (QAbstractButton *tile : tiles)
            stops += (tile->focusPolicy() & Qt::TabFocus) ? 1 : 0;
        QCOMPARE(stops, 1);
        // Tab enters on the chosen tile and leaves after it.
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tiles.at(5));
        auto press = [](int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); };
        press(Qt::Key_Right);
        press(Qt::Key_Down);
        press(Qt::Key_Up);
        press(Qt::Key_Left);
        press(Qt::Key_Left);
        press(Qt::Key_Left); // reading order: from the start of a row to the end of the one above
        press(Qt::Key_End);
        press(Qt::Key_Down); // last row: stays
        press(Qt::Key_Right); // last tile: stays
        press(Qt::Key_Home);
        QCOMPARE(picks, (QStringList{"6", "10", "6", "5", "4", "3", "11", "0"}));
        QCOMPARE(QApplication::focusWidget(), tiles.at(0));
        QCOMPARE(grid->value(), QStringLiteral("0"));
        QVERIFY(AccessibleControl::isChosen(tiles.at(0)));
        QVERIFY(!AccessibleControl::isChosen(tiles.at(5)));
        QTest::keyClick(tiles.at(0), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        // A value no tile has: no tile chosen, the first one is the stop.
        grid->setValue(QStringLiteral("not there"));
        for (QAbstractButton *tile : tiles)
            QVERIFY(!AccessibleControl::isChosen(tile));
        QVERIFY(tiles.first()->focusPolicy() & Qt::TabFocus);
    }

    void paintedControlsTellTheirRoleNameAndState()
    {
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        QWidget window;
        SymbolButton *close = symbolButton(&window);
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(close);
        QVERIFY(button);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Fermer"));
        QVERIFY(button->state().focusable);
        env.preferences().setAppLanguage(QStringLiteral("en"));
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Close"));

        // A painted row named by its text, selectable; pressed through its action.
        auto *row = new QPushButton(QStringLiteral("Agenda"), &window);
        AccessibleControl::setRole(row, QAccessible::ListItem);
        QSignalSpy clicked(row, &QAbstractButton::clicked);
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(row);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Agenda"));
        QVERIFY(item->state().selectable);
        QVERIFY(!item->state().selected);
        AccessibleControl::setChosen(row, true);
        QVERIFY(item->state().selected);
        QVERIFY(!item->state().checked);
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 1);

        // A radio button is checked, not selected.
        auto *radio = new QPushButton(QStringLiteral("🚀"), &window);
        AccessibleControl::setRole(radio, QAccessible::RadioButton);
        AccessibleControl::setChosen(radio, true);
        QAccessibleInterface *choice = QAccessible::queryAccessibleInterface(radio);
        QCOMPARE(choice->role(), QAccessible::RadioButton);
        QVERIFY(choice->state().checkable);
        QVERIFY(choice->state().checked);
        QVERIFY(!choice->state().selected);
    }
};

QTEST_MAIN(TestKeyboardAccess)
#include "TestKeyboardAccess.moc"
