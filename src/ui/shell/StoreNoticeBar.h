#pragma once

#include "core/ModelContext.h"

#include <QPointer>
#include <QWidget>

namespace vr {

class Preferences;

// At the top of the detail area, above the screen: what the user must know about
// the store, in the interface language.
// - While saving fails: the changes are kept and saving is tried again, with the
//   cause (a full disk ...); or the file is damaged and nothing more is written.
//   It goes when a save works again.
// - Once, after a start that found the store unreadable: that it started empty
//   and where the copy of the old file was set aside.
// - Once, after a start that found in the store rows or tables it cannot use as they
//   are: that those rows were left out, the rest is saved as usual, and where the
//   file as found is kept.
// - Once, after a start that found the preferences file damaged (or far too large
//   to be one): that the settings it could not read are back to their defaults,
//   and where the file was set aside.
// Each notice can be hidden; a save notice shows again when its cause changes.
class StoreNoticeBar final : public QWidget
{
    Q_OBJECT
public:
    explicit StoreNoticeBar(ModelContext &context, QWidget *parent = nullptr,
                            const Preferences *preferences = nullptr);
    ~StoreNoticeBar() override;

    // The texts the notices show, in the interface language.
    static QString saveProblemText(const ModelContext::SaveProblem &problem);
    static QString resetText(const QStringList &setAside);
    static QString keptText(const QString &kept);
    static QString preferencesText(const QString &setAside, bool tooLarge = false);

    // The notice shown now (empty while it is hidden).
    QString saveNoticeText() const;
    QString resetNoticeText() const;
    QString keptNoticeText() const;
    QString preferencesNoticeText() const;

private:
    class Notice;

    void refresh();

    QPointer<ModelContext> m_context;
    Notice *m_saveNotice = nullptr;
    Notice *m_resetNotice = nullptr;
    Notice *m_keptNotice = nullptr;
    Notice *m_preferencesNotice = nullptr;
    // Where a damaged preferences file was set aside at start; empty when none was.
    QString m_preferencesSetAside;
    bool m_preferencesTooLarge = false;
    // The problem the user hid, so the same cause does not come back.
    std::optional<ModelContext::SaveProblem> m_hiddenProblem;
    bool m_resetHidden = false;
    bool m_keptHidden = false;
    bool m_preferencesHidden = false;
};

} // namespace vr
