// The kit's confirmation of a destructive action: its texts in the interface
// language, the safe answer first, every way of answering, and its look.
#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ConfirmationDialog.h"
#include "ui/kit/Motion.h"

#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace vr;

namespace {

ConfirmationDialog::Texts projectTexts()
{
    return {VR_KEY("confirm_delete_project_title"), VR_KEY("confirm_delete_project_message")};
}

} // namespace

class TestConfirmationDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::setInstant(true);
        applyAppStyle(*qApp);
    }

    void asksInTheInterfaceLanguageWithTheSafeAnswerFirst()
    {
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        QWidget window;
        window.resize(600, 400);
        window.show();
        ConfirmationDialog dialog(projectTexts(), &window);
        QSignalSpy confirmed(&dialog, &ConfirmationDialog::confirmed);
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowModality(), Qt::WindowModal);
        QCOMPARE(dialog.title(), QStringLiteral("Supprimer ce projet\u00A0?"));
        QCOMPARE(dialog.windowTitle(), dialog.title());
        QCOMPARE(dialog.message(), localized(QStringLiteral("confirm_delete_project_message")));
        QCOMPARE(dialog.confirmButton()->text(), QStringLiteral("Supprimer"));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Annuler"));
        QCOMPARE(dialog.width(), ConfirmationDialog::kWidth);
        // The whole message is laid out: the dialog is as high as its wrapped text.
        QVERIFY(dialog.height() >= dialog.sizeHint().height());

        // Return alone declines: the cancel button has the focus.
        QTRY_COMPARE(QApplication::focusWidget(), dialog.cancelButton());
        QTest::keyClick(dialog.cancelButton(), Qt::Key_Return);
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(confirmed.count(), 0);

        env.preferences().setAppLanguage(QStringLiteral("en"));
        QCOMPARE(dialog.title(), QStringLiteral("Delete this project?"));
        QCOMPARE(dialog.confirmButton()->text(), QStringLiteral("Delete"));
    }

    void everyWayOfAnswering_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("confirms");
        QTest::newRow("delete button") << QStringLiteral("delete") << true;
        QTest::newRow("tab then return") << QStringLiteral("tab-return") << true;
        QTest::newRow("cancel button") << QStringLiteral("cancel") << false;
        QTest::newRow("escape") << QStringLiteral("escape") << false;
        QTest::newRow("window closed") << QStringLiteral("close") << false;
    }

    void everyWayOfAnswering()
    {
        QFETCH(QString, answer);
        QFETCH(bool, confirms);
        test::TestEnvironment env;
        QWidget window;
        window.show();
        ConfirmationDialog dialog(projectTexts(), &window);
        QSignalSpy confirmed(&dialog, &ConfirmationDialog::confirmed);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_COMPARE(QApplication::focusWidget(), dialog.cancelButton());
        if (answer == QLatin1String("delete")) {
            dialog.confirmButton()->click();
        } else if (answer == QLatin1String("tab-return")) {
            QTest::keyClick(dialog.cancelButton(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), dialog.confirmButton());
            QTest::keyClick(dialog.confirmButton(), Qt::Key_Return);
        } else if (answer == QLatin1String("cancel")) {
            dialog.cancelButton()->click();
        } else if (answer == QLatin1String("escape")) {
            QTest::keyClick(dialog.cancelButton(), Qt::Key_Escape);
        } else {
            dialog.close();
        }
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(confirmed.count(), confirms ? 1 : 0);
        QCOMPARE(dialog.result(), int(confirms ? QDialog::Accepted : QDialog::Rejected));
    }

    // Every confirmation the application asks, in every language: both buttons are
    // at least as wide as their texts need, and the dialog stays 400 wide whenever
    // that is enough.
    void buttonsAreWideEnoughForTheirTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("confirmKey");
        for (const char *language : {"fr", "en", "es", "it", "pt", "de"}) {
            for (const char *key : {"delete_button", "unschedule_button"})
                QTest::addRow("%s %s", language, key) << QString::fromLatin1(language) << QString::fromLatin1(key);
        }
    }
    void buttonsAreWideEnoughForTheirTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, confirmKey);
        test::TestEnvironment env;
        env.preferences().setAppLanguage(language);
        ConfirmationDialog dialog({VR_KEY("confirm_unschedule_task_title"), VR_KEY("confirm_unschedule_task_message"),
                                   confirmKey, VR_KEY("cancel_button")});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (QAbstractButton *button : {dialog.confirmButton(), dialog.cancelButton()}) {
            QVERIFY2(button->width() >= button->sizeHint().width(),
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(button->text())
                                    .arg(button->width())
                                    .arg(button->sizeHint().width())));
            QVERIFY(button->geometry().right() < dialog.width());
        }
        QCOMPARE(dialog.confirmButton()->width(), dialog.cancelButton()->width());
        QCOMPARE(dialog.width(), ConfirmationDialog::widthFor(dialog.cancelButton()->sizeHint(),
                                                              dialog.confirmButton()->sizeHint()));
        QVERIFY(dialog.width() >= ConfirmationDialog::kWidth);
        // The wrapped title and message stay inside the dialog.
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("confirmationMessage"))->geometry().right() < dialog.width());
    }

    void drawnInTheDarkStyleWithTheDestructiveButtonInTheErrorColour()
    {
        test::TestEnvironment env;
        ConfirmationDialog dialog(projectTexts());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage image = dialog.grab().toImage();
        QCOMPARE(image.pixelColor(2, 2), Palette::bgSurface());
        // The destructive button's round end, left of its label, is the error colour.
        QAbstractButton *confirm = dialog.confirmButton();
        const QPoint end = confirm->mapTo(&dialog, QPoint(confirm->height() / 2, confirm->height() / 2));
        QCOMPARE(image.pixelColor(end), Palette::error());
        // The cancel button is a quiet one: no error colour there.
        QAbstractButton *cancel = dialog.cancelButton();
        const QColor quiet = image.pixelColor(cancel->mapTo(&dialog, QPoint(cancel->height() / 2, cancel->height() / 2)));
        QVERIFY(quiet.red() < 80);
    }
};

QTEST_MAIN(TestConfirmationDialog)
#include "TestConfirmationDialog.moc"
