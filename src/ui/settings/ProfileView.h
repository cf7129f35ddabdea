#pragma once

#include <QWidget>

#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;

namespace vr {

class Preferences;

// The profile screen: the local account, the interface language (it changes at
// once, without a restart), the dark-only theme, and the inactivity detector with
// its threshold. It is the only writer of those preferences and writes one only
// when the user picks a value: showing the screen writes nothing.
class ProfileView final : public QWidget
{
    Q_OBJECT
public:
    struct Language
    {
        QString code;
        QString name;
        QString flag;
    };
    // The six interface languages, in the order the menu lists them.
    static const QList<Language> &languages();
    // The threshold choices, in minutes.
    static const QList<int> &thresholdChoices();
    static constexpr int kDefaultThresholdMinutes = 3;

    // The menu entry of a stored language code; none for a code not offered.
    static std::optional<int> languageIndex(const QString &code);
    // The menu entry of a stored threshold (absent: the default); none for a value
    // not offered.
    static std::optional<int> thresholdIndex(std::optional<int> storedMinutes);
    // "1 minute", "5 minutes" in the interface language.
    static QString thresholdLabel(int minutes);

    explicit ProfileView(Preferences &preferences, QWidget *parent = nullptr);

    QComboBox *languageMenu() const { return m_language; }
    QComboBox *thresholdMenu() const { return m_threshold; }
    QAbstractButton *detectorSwitch() const { return m_detector; }
    // Whether the threshold row is shown (only while the detector is on).
    bool isThresholdRowShown() const;

private:
    void buildUi();
    void retranslate();
    void refresh();

    Preferences &m_preferences;
    QList<std::pair<QLabel *, QString>> m_texts;
    QComboBox *m_language = nullptr;
    QComboBox *m_threshold = nullptr;
    QAbstractButton *m_detector = nullptr;
    QWidget *m_thresholdRow = nullptr;
    QWidget *m_thresholdDivider = nullptr;
};

} // namespace vr
