#pragma once

#include "core/PhaseReconciliation.h"
#include "core/Project.h"
#include "ui/sheets/SheetDialog.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>

class QAbstractButton;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace vr {

class ColorGrid;
class EmojiGrid;
class GhostButton;
class MacTextEditor;
class MacTextField;
class ModelContext;
class PrimaryButton;
class Project;

// The sheet that creates a project or edits one: name, description, emoji, colour
// and the ordered list of phase names. Everything typed stays in the sheet until the
// create/save button writes it to the store in one step and saves once; closing the
// sheet any other way writes nothing.
//
// Editing keeps the identity of every phase whose chip stays in the strip (renamed,
// moved or not), so the tasks filed under it keep their phase; only the phases whose
// chips were removed are deleted.
//
// A sheet (SheetDialog): it closes itself with its close button, cancel, Escape or a
// save; isPresentedChanged(false) comes before onCreated / onUpdated run.
class ProjectSheet final : public SheetDialog
{
    Q_OBJECT
public:
    using ProjectAction = std::function<void(Project *)>;

    static constexpr int kWidth = 460;
    static constexpr int kHeight = 560;

    // The 24 icons and the 12 colours to choose from, in their order.
    static const QStringList &emojis();
    static const QStringList &colors();
    static QString defaultEmoji() { return emojis().first(); }
    static QString defaultColor() { return colors().first(); }

    // project null: create mode. The context is the one written by saveProject().
    ProjectSheet(ModelContext &context, Project *project, ProjectAction onCreated = {},
                 ProjectAction onUpdated = {}, QWidget *parent = nullptr);
    ~ProjectSheet() override;

    bool isEditing() const { return !m_projectId.isNull(); }
    // The edited project (null in create mode, and once it has been deleted).
    Project *project() const;

    // The sheet's own states.
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    QString selectedEmoji() const { return m_selectedEmoji; }
    void setSelectedEmoji(const QString &emoji);
    QString selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QString &color);
    QString newPhaseName() const { return m_newPhaseName; }
    void setNewPhaseName(const QString &name);

    // The phase strip, by position.
    QStringList phaseNames() const;
    // Writes the name of the entry at index as typed (no trimming); ignored outside the list.
    void setPhaseName(int index, const QString &name);
    // Takes the entry at index out of the strip; ignored outside the list.
    void removePhase(int index);
    // Moves the entry at from to position to; the phase it stands for keeps its identity.
    void movePhase(int from, int to);

    // The create/save button is enabled: the name is not blank.
    bool canSave() const;
    // The add button is enabled: the new phase name is not blank.
    bool canAddPhase() const;

    // Appends the new phase name, trimmed, and empties the input; a blank one changes nothing.
    void addPhase();
    // Writes the sheet to the store in one step, saves once, closes the sheet and
    // then calls onCreated / onUpdated. A blank name does nothing and keeps it open.
    void saveProject();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    QWidget *buildHeader();
    QWidget *buildForm();
    QWidget *buildPhases();
    QWidget *buildFooter();
    void retranslate();
    void syncChips();
    void updateHeader();
    void updatePickers();
    void updateButtons();
    void projectsAboutToBeDeleted(const QList<QUuid> &ids);
    void writeEdit(Project *project, const QString &name);
    Project *writeCreate(const QString &name);

    ModelContext &m_context;
    QPointer<Project> m_project;
    QUuid m_projectId;
    ProjectAction m_onCreated;
    ProjectAction m_onUpdated;

    QString m_name;
    QString m_description;
    QString m_selectedEmoji;
    QString m_selectedColor;
    QList<PhaseDraft> m_phases;
    QString m_newPhaseName;

    // Widgets.
    QLabel *m_headerEmoji = nullptr;
    QLabel *m_title = nullptr;
    MacTextField *m_nameField = nullptr;
    MacTextEditor *m_descriptionEditor = nullptr;
    QLabel *m_descriptionPlaceholder = nullptr;
    EmojiGrid *m_emojiGrid = nullptr;
    ColorGrid *m_colorGrid = nullptr;
    QLabel *m_phasesLabel = nullptr;
    QScrollArea *m_phaseScroll = nullptr;
    QHBoxLayout *m_chipRow = nullptr;
    QList<class ProjectSheetPhaseChip *> m_chips;
    MacTextField *m_newPhaseField = nullptr;
    QAbstractButton *m_addPhaseButton = nullptr;
    GhostButton *m_cancelButton = nullptr;
    PrimaryButton *m_saveButton = nullptr;
};

} // namespace vr
