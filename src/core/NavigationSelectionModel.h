#pragma once

#include "core/NavigationItem.h"

#include <QObject>
#include <QPointer>

namespace vr {

class ModelContext;

// The main window's selection: which screen the detail area shows (none shows the
// welcome screen). The sidebar and the projects overview move it; the shell follows
// it. A window opens on the deep work screen.
//
// A project selection never outlives its project: when the context announces that
// the selected project is about to be deleted (from any screen, or as a cascade),
// the selection moves to the projects overview.
class NavigationSelectionModel final : public QObject
{
    Q_OBJECT
public:
    explicit NavigationSelectionModel(ModelContext *context, QObject *parent = nullptr);

    const NavigationSelection &selection() const { return m_selection; }
    void setSelection(const NavigationSelection &selection);
    void select(const NavigationItem &item) { setSelection(item); }
    void clear() { setSelection(std::nullopt); }

Q_SIGNALS:
    // After every change, with the selection that was left.
    void selectionChanged(const vr::NavigationSelection &previous);

private:
    void dropDeleted(const QList<QUuid> &ids);

    QPointer<ModelContext> m_context;
    NavigationSelection m_selection = NavigationItem::deepWork();
};

} // namespace vr
