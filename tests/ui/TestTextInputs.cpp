#include "ui/kit/AppStyle.h"
#include "ui/kit/MacTextEditor.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/SheetKeyWindowFix.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace vr;

namespace {

// A record with a text, as a screen owns it.
struct Record
{
    QString title;
};

TextBinding bindingTo(Record &record)
{
    return {[&record] { return record.title; },
            [&record](const QString &text) { record.title = text; }};
}

// A sheet: a dialog with a default button and an input.
struct Sheet
{
    QDialog dialog;
    QPushButton *okButton = nullptr;
    QVBoxLayout *layout = nullptr;

    Sheet()
    {
        layout = new QVBoxLayout(&dialog);
        okButton = new QPushButton(QStringLiteral("OK"));
        okButton->setDefault(true);
        QObject::connect(okButton, &QPushButton::clicked, &dialog, &QDialog::accept);
    }
    void show()
    {
        layout->addWidget(okButton);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
};

} // namespace

class TestTextInputs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keystrokesUpdateTheValueAndKeepTheCaret()
    {
        Record record;
        MacTextField field(QStringLiteral("Title"), appFont(14));
        field.setBinding(bindingTo(record));
        field.show();
        const QString typed = QStringLiteral("Plan");
        for (int i = 0; i < typed.size(); ++i) {
            QTest::keyClick(&field, typed.at(i).toLatin1());
            QCOMPARE(record.title, typed.left(i + 1));
            field.refresh(); // the redraw after the edit writes nothing back
            QCOMPARE(field.cursorPosition(), i + 1);
        }
        // An edit in the middle: the caret stays in the middle after the redraw.
        field.setCursorPosition(2);
        QTest::keyClick(&field, 'x');
        QCOMPARE(record.title, QStringLiteral("Plxan"));
        field.refresh();
        QCOMPARE(field.cursorPosition(), 3);
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(record.title, QStringLiteral("Plan"));

        // A value set from code reaches the field at the next redraw.
        record.title.clear();
        field.refresh();
        QCOMPARE(field.text(), QString());
    }

    // A value longer than the field holds (a megabyte from another tool): the field
    // shows its start, the redraws neither put it back again (the caret would jump
    // to the end at every change of the record) nor write it, and the value stays
    // whole until the field is edited.
    void valueLongerThanTheField()
    {
        Record record{QString(1 << 20, QLatin1Char('w'))};
        const QString whole = record.title;
        MacTextField field(QString(), appFont(14));
        field.setBinding(bindingTo(record));
        field.show();
        QCOMPARE(field.text(), whole.left(MacTextField::kMaxLength));
        field.setCursorPosition(3);
        field.refresh();
        QCOMPARE(field.cursorPosition(), 3);
        QCOMPARE(record.title, whole);
        // Another value with the same start is another value.
        record.title = whole.left(MacTextField::kMaxLength - 1) + QLatin1Char('v');
        field.refresh();
        QCOMPARE(field.text(), record.title);
        record.title = whole;
        field.refresh();
        field.setCursorPosition(1);
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(record.title, whole.left(MacTextField::kMaxLength - 1));
    }

    void fieldLooksBorderless()
    {
        MacTextField field(QStringLiteral("Search"), appFont(13));
        QVERIFY(!field.hasFrame());
        QCOMPARE(field.placeholderText(), QStringLiteral("Search"));
        QCOMPARE(field.palette().color(QPalette::Base).alpha(), 0);
    }

    void idleFieldShowsItsStartElided_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QString>("shown"); // "…" ending: elided; else exactly this
        QTest::newRow("fits") << QStringLiteral("Design") << false << QStringLiteral("Design");
        QTest::newRow("long, idle: the start, elided")
            << QStringLiteral("Preliminary research and interviews") << false << QStringLiteral("…");
        QTest::newRow("long, being edited: all of it")
            << QStringLiteral("Preliminary research and interviews") << true
            << QStringLiteral("Preliminary research and interviews");
        QTest::newRow("a pasted megabyte") << QString(1 << 20, QLatin1Char('w')) << false << QStringLiteral("…");
        QTest::newRow("empty: the placeholder") << QString() << false << QString();
    }

    void idleFieldShowsItsStartElided()
    {
        QFETCH(QString, text);
        QFETCH(bool, focused);
        QFETCH(QString, shown);
        QWidget window;
        auto *other = new QPushButton(QStringLiteral("Other"), &window);
        auto *field = new MacTextField(QStringLiteral("Phase"), appFont(12), &window);
        field->setGeometry(0, 40, 80, 24);
        field->setText(text); // the caret at the end: Qt alone would show the end
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        (focused ? static_cast<QWidget *>(field) : other)->setFocus();
        QCOMPARE(field->hasFocus(), focused);
        const QString displayed = field->displayedText();
        if (shown == QStringLiteral("…")) {
            QVERIFY2(displayed.endsWith(QChar(0x2026)), qPrintable(displayed.left(80)));
            QVERIFY(displayed.size() > 1);
            QVERIFY(text.startsWith(displayed.chopped(1)));
            QVERIFY(QFontMetrics(field->font()).horizontalAdvance(displayed) <= field->width());
        } else {
            QCOMPARE(displayed, shown);
        }
        // Drawing it costs nothing, however long the text.
        QElapsedTimer timer;
        timer.start();
        field->grab();
        QVERIFY(timer.elapsed() < 500);
    }

    // The fault a reused input must not have: after it is bound to another record,
    // typing goes to that record, never to the first one.
    void reusedFieldWritesToTheNewRecord()
    {
        Record first{QStringLiteral("First")};
        Record second{QStringLiteral("Second")};
        MacTextField field(QString(), appFont(14));
        field.setBinding(bindingTo(first));
        field.show();
        QCOMPARE(field.text(), QStringLiteral("First"));
        field.setBinding(bindingTo(second));
        QCOMPARE(field.text(), QStringLiteral("Second"));
        field.end(false);
        QTest::keyClick(&field, '!');
        QCOMPARE(second.title, QStringLiteral("Second!"));
        QCOMPARE(first.title, QStringLiteral("First"));

        MacTextEditor editor(QString(), appFont(13));
        editor.setBinding(bindingTo(first));
        editor.setBinding(bindingTo(second));
        editor.show();
        editor.moveCursor(QTextCursor::End);
        QTest::keyClick(&editor, '?');
        QCOMPARE(second.title, QStringLiteral("Second!?"));
        QCOMPARE(first.title, QStringLiteral("First"));
    }

    void returnSubmitsOnceInsideADialog_data()
    {
        QTest::addColumn<bool>("withAction");
        QTest::newRow("with a submit action") << true;
        QTest::newRow("without one") << false;
    }
    void returnSubmitsOnceInsideADialog()
    {
        QFETCH(bool, withAction);
        Sheet sheet;
        Record record;
        auto *field = new MacTextField(QString(), appFont(14));
        field->setBinding(bindingTo(record));
        int submits = 0;
        if (withAction)
            field->setOnSubmit([&submits] { ++submits; });
        QSignalSpy submitted(field, &MacTextField::submitted);
        QSignalSpy editingFinished(field, &QLineEdit::editingFinished);
        sheet.layout->addWidget(field);
        sheet.show();
        field->setFocus();
        QSignalSpy okClicked(sheet.okButton, &QPushButton::clicked);
        QTest::keyClicks(field, QStringLiteral("Buy milk"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(submits, withAction ? 1 : 0);
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(okClicked.count(), 0);
        QCOMPARE(editingFinished.count(), 0);
        QVERIFY(sheet.dialog.isVisible());
        QCOMPARE(sheet.dialog.result(), int(QDialog::Rejected));
        QCOMPARE(field->text(), QStringLiteral("Buy milk")); // no line break, nothing lost
        QTest::keyClick(field, Qt::Key_Enter);
        QCOMPARE(submitted.count(), 2);
        QCOMPARE(okClicked.count(), 0);
    }

    // What the field guards against: an ordinary line edit lets Return reach the
    // default button.
    void ordinaryLineEditWouldTriggerTheDefaultButton()
    {
        Sheet sheet;
        auto *plain = new QLineEdit;
        sheet.layout->addWidget(plain);
        sheet.show();
        plain->setFocus();
        QSignalSpy okClicked(sheet.okButton, &QPushButton::clicked);
        QTest::keyClick(plain, Qt::Key_Return);
        QCOMPARE(okClicked.count(), 1);
    }

    void otherKeysKeepTheirBehaviour()
    {
        Sheet sheet;
        auto *field = new MacTextField(QString(), appFont(14));
        auto *next = new QLineEdit;
        sheet.layout->addWidget(field);
        sheet.layout->addWidget(next);
        sheet.show();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(next->hasFocus());
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!sheet.dialog.isVisible()); // Escape still closes the dialog
    }

    void focusRequest()
    {
        Sheet sheet;
        auto *first = new QLineEdit;
        auto *field = new MacTextField(QString(), appFont(14));
        sheet.layout->addWidget(first);
        sheet.layout->addWidget(field);
        sheet.show();
        first->setFocus();
        field->setFocusRequested(false); // never takes or gives focus
        QVERIFY(!field->isFocusScheduled());
        field->setFocusRequested(true);
        QVERIFY(field->isFocusScheduled());
        QVERIFY(!field->hasFocus()); // on the next turn, not within the request
        QTRY_VERIFY(field->hasFocus());
        QVERIFY(!field->isFocusScheduled());
        // Already being edited: nothing is scheduled again.
        field->setFocusRequested(true);
        QVERIFY(!field->isFocusScheduled());

        auto *editor = new MacTextEditor(QString(), appFont(13));
        sheet.layout->addWidget(editor);
        editor->show();
        editor->setFocusRequested(true);
        QTRY_VERIFY(editor->hasFocus());
    }

    void editorUpdatesItsValueAndDrawsNoPlaceholder()
    {
        Record record;
        MacTextEditor editor(QStringLiteral("Description"), appFont(13));
        QCOMPARE(editor.placeholder(), QStringLiteral("Description"));
        QVERIFY(editor.placeholderText().isEmpty());
        QCOMPARE(editor.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        editor.setBinding(bindingTo(record));
        editor.show();
        QTest::keyClicks(&editor, QStringLiteral("ab"));
        QCOMPARE(record.title, QStringLiteral("ab"));
        QTest::keyClick(&editor, Qt::Key_Return); // a new line, as usual
        QTest::keyClick(&editor, 'c');
        QCOMPARE(record.title, QStringLiteral("ab\nc"));
        const int caret = editor.textCursor().position();
        editor.refresh();
        QCOMPARE(editor.textCursor().position(), caret);
        record.title = QStringLiteral("reset");
        editor.refresh();
        QCOMPARE(editor.toPlainText(), QStringLiteral("reset"));
        QCOMPARE(record.title, QStringLiteral("reset")); // refresh does not echo back
    }

    void keyWindowFixChoosesTheSheet()
    {
        QMainWindow main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCOMPARE(SheetKeyWindowFix::chooseWindow(), nullptr); // only the main window

        QWidget ordinary;
        ordinary.show();
        QWidget raised(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        raised.show();
        // The raised window wins although the ordinary one comes first.
        QCOMPARE(SheetKeyWindowFix::chooseWindow(), &raised);
        raised.hide();
        QCOMPARE(SheetKeyWindowFix::chooseWindow(), &ordinary);
    }

    void keyWindowFixFocusesTheSheetsFirstInput()
    {
        QMainWindow main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QDialog sheet(&main);
        auto *layout = new QVBoxLayout(&sheet);
        auto *button = new QPushButton(QStringLiteral("Close"));
        auto *field = new MacTextField(QString(), appFont(14));
        layout->addWidget(button);
        layout->addWidget(field);
        SheetKeyWindowFix::install(field);
        sheet.open();
        main.activateWindow(); // the main window keeps the keys at first
        QTRY_COMPARE(QApplication::activeWindow(), &sheet);
        QTRY_VERIFY(field->hasFocus());
    }

    // A sheet closed before the fix's delay ran out (closed at once, or a loaded
    // machine ran the delay late) leaves the focus it handed back where it is: the
    // fix neither activates another window nor gives the focus to a text input there.
    void keyWindowFixLeavesAClosedSheetAlone()
    {
        QWidget other;
        auto *otherField = new MacTextField(QString(), appFont(14), &other);
        other.show();
        QMainWindow main;
        auto *opener = new QPushButton(QStringLiteral("Open"));
        main.setCentralWidget(opener);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        opener->setFocus(Qt::TabFocusReason);

        QList<QWidget *> focused;
        connect(qApp, &QApplication::focusChanged, &main, [&](QWidget *, QWidget *now) { focused << now; });
        QDialog sheet(&main);
        auto *layout = new QVBoxLayout(&sheet);
        auto *field = new MacTextField(QString(), appFont(14));
        layout->addWidget(field);
        SheetKeyWindowFix::install(field);
        // No event is handled between the two: the fix's delay cannot have run out.
        sheet.open();
        sheet.done(QDialog::Rejected);
        opener->setFocus(Qt::OtherFocusReason);
        QTest::qWait(400);
        QVERIFY(!focused.contains(otherField));
        QVERIFY(QApplication::activeWindow() != &other);
    }
};

QTEST_MAIN(TestTextInputs)
#include "TestTextInputs.moc"
