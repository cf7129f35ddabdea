#include "app/QtTranslations.h"

#include "core/Localizer.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vr {

QtTranslations::QtTranslations(Localizer &localizer, QObject *parent)
    : QObject(parent)
    , m_localizer(localizer)
    , m_translator(new QTranslator(this))
{
    reload();
    connect(&localizer, &Localizer::languageChanged, this, &QtTranslations::reload);
}

QtTranslations::~QtTranslations()
{
    if (m_installed)
        QCoreApplication::removeTranslator(m_translator);
}

void QtTranslations::reload()
{
    if (m_installed)
        QCoreApplication::removeTranslator(m_translator);
    // The language the interface's texts are shown in, not the locale of formats:
    // with no language chosen the texts are French whatever the system's language.
    // A language folder names a language alone ("pt"), whose locale brings its usual
    // region, and so the file Qt ships for it ("qtbase_pt_BR").
    m_installed = m_translator->load(QLocale(m_localizer.interfaceLanguage()), QStringLiteral("qtbase"),
                                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(m_translator);
}

} // namespace vr
