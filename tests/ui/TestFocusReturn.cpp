// Where the keyboard goes when a sheet closes: back to the control that opened it;
// to the control standing for it when the opener is gone by then, or goes just
// after as the screen follows what the sheet did; and nowhere else once the person
// has moved on.
#include "ui/kit/FocusReturn.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace vr;

class TestFocusReturn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keyboardGoesBackToTheOpenerOrItsStandIn_data()
    {
        QTest::addColumn<QString>("opener");   // what becomes of the opener
        QTest::addColumn<QString>("expected"); // who has the keyboard in the end
        QTest::newRow("stays") << "stays" << "opener";
        QTest::newRow("hidden before the sheet closes") << "hidden before" << "stand-in";
        QTest::newRow("disabled before the sheet closes") << "disabled before" << "stand-in";
        QTest::newRow("hidden just after") << "hidden after" << "stand-in";
        QTest::newRow("disabled just after") << "disabled after" << "stand-in";
        QTest::newRow("deleted just after") << "deleted after" << "stand-in";
        QTest::newRow("its panel hidden just after") << "panel hidden after" << "stand-in";
        // The person tabbed on: a later change to the opener is none of the sheet's business.
        QTest::newRow("hidden once the person moved on") << "moved on, then hidden" << "other";
        QTest::newRow("no stand-in") << "hidden before, no stand-in" << "nothing chosen";
    }

    void keyboardGoesBackToTheOpenerOrItsStandIn()
    {
        QFETCH(QString, opener);
        QFETCH(QString, expected);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *panel = new QWidget(&window);
        new QVBoxLayout(panel);
        QPointer<QPushButton> openerButton = new QPushButton(QStringLiteral("opener"), panel);
        panel->layout()->addWidget(openerButton);
        // Next to the opener in Tab order comes another control, not its stand-in.
        auto *other = new QPushButton(QStringLiteral("other"), &window);
        auto *standIn = new QPushButton(QStringLiteral("stand-in"), &window);
        column->addWidget(panel);
        column->addWidget(other);
        column->addWidget(standIn);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        openerButton->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), openerButton.data());

        auto *sheet = new QDialog(&window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        new QLineEdit(sheet);
        FocusReturn focusReturn(sheet);
        if (!opener.endsWith(QLatin1String("no stand-in")))
            focusReturn.setFallback([standIn] { return standIn; });
        sheet->open();
        QVERIFY(QTest::qWaitForWindowActive(sheet));

        if (opener.startsWith(QLatin1String("hidden before")))
            openerButton->hide();
        else if (opener == QLatin1String("disabled before"))
            openerButton->setEnabled(false);
        sheet->close();
        focusReturn.giveBack();
        // The screen follows on the next turn, as with a change to the store.
        QMetaObject::invokeMethod(
            &window,
            [&] {
                if (opener == QLatin1String("hidden after"))
                    openerButton->hide();
                else if (opener == QLatin1String("disabled after"))
                    openerButton->setEnabled(false);
                else if (opener == QLatin1String("deleted after"))
                    delete openerButton;
                else if (opener == QLatin1String("panel hidden after"))
                    panel->hide();
            },
            Qt::QueuedConnection);
        // The window manager gives the window the keyboard back.
        window.activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == &window);

        if (opener.startsWith(QLatin1String("moved on"))) {
            QTRY_COMPARE(QApplication::focusWidget(), openerButton.data());
            other->setFocus(Qt::TabFocusReason);
            openerButton->hide();
        }
        QTest::qWait(50);
        QWidget *focus = QApplication::focusWidget();
        if (expected == QLatin1String("opener"))
            QCOMPARE(focus, openerButton.data());
        else if (expected == QLatin1String("stand-in"))
            QCOMPARE(focus, standIn);
        else if (expected == QLatin1String("other"))
            QCOMPARE(focus, other);
        else // the window's own choice, never the hidden opener
            QVERIFY(focus != openerButton.data());
    }
};

QTEST_MAIN(TestFocusReturn)
#include "TestFocusReturn.moc"
