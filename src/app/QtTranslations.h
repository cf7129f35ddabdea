#pragma once

#include <QObject>

class QTranslator;

namespace vr {

class Localizer;

// Qt's own texts (the buttons of message boxes, the file dialog's labels) in the
// interface language, from Qt's translations ("qtbase_<language>.qm" in Qt's
// translations folder), loaded beside the application's own and changed with the
// language. Without a translation for a language Qt's texts stay in English.
class QtTranslations final : public QObject
{
    Q_OBJECT
public:
    QtTranslations(Localizer &localizer, QObject *parent = nullptr);
    ~QtTranslations() override;

private:
    void reload();

    Localizer &m_localizer;
    QTranslator *m_translator;
    bool m_installed = false;
};

} // namespace vr
