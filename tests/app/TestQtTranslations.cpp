// Qt's own dialogs speak the interface language, also when nothing was chosen (the
// interface is then French, whatever the system's language), and an open dialog
// follows a change of language.
#include "app/QtTranslations.h"
#include "core/Localizer.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QtTest>

using namespace vr;

namespace {

QString shown(const QAbstractButton *button)
{
    return button ? button->text().remove(u'&') : QStringLiteral("(no button)");
}

} // namespace

class TestQtTranslations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileDialogButtons_data();
    void fileDialogButtons();
};

void TestQtTranslations::fileDialogButtons_data()
{
    QTest::addColumn<QString>("before");  // empty: no language chosen
    QTest::addColumn<QString>("after");   // empty: left as it is
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("nothing chosen") << "" << "" << "Ouvrir" << "Annuler";
    QTest::newRow("nothing chosen, then German") << "" << "de" << "Öffnen" << "Abbrechen";
    QTest::newRow("German, then French") << "de" << "fr" << "Ouvrir" << "Annuler";
    QTest::newRow("French, then Spanish") << "fr" << "es" << "Abrir" << "Cancelar";
    QTest::newRow("French, then Italian") << "fr" << "it" << "Apri" << "Annulla";
    QTest::newRow("French, then Portuguese") << "fr" << "pt" << "Abrir" << "Cancelar";
    QTest::newRow("French, then English") << "fr" << "en" << "Open" << "Cancel";
}

void TestQtTranslations::fileDialogButtons()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, open);
    QFETCH(QString, cancel);
    test::TestEnvironment env;
    if (!before.isEmpty())
        env.preferences().setAppLanguage(before);
    QtTranslations translations(Localizer::instance());

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!after.isEmpty())
        env.preferences().setAppLanguage(after);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);

    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QCOMPARE(shown(buttons->button(QDialogButtonBox::Open)), open);
    QCOMPARE(shown(buttons->button(QDialogButtonBox::Cancel)), cancel);
}

QTEST_MAIN(TestQtTranslations)
#include "TestQtTranslations.moc"
