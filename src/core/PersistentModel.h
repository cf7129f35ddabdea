#pragma once

#include <QFlags>
#include <QList>
#include <QObject>
#include <QUuid>

namespace vr {

class Clock;
class ModelContext;

// The kinds of record the store keeps, also used to say which kinds a change touched.
enum class ModelKind {
    project = 0x01,
    projectPhase = 0x02,
    taskItem = 0x04,
    taskResource = 0x08,
    session = 0x10,
    appUsageSession = 0x20,
};
Q_DECLARE_FLAGS(ModelKinds, ModelKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(ModelKinds)

// A record of the in-memory graph. A record's identity is its id: two handles are
// the same record exactly when they are the same object, and the context never
// holds two records of one kind with one id.
//
// A record is made free-standing by its constructor and owned by the caller until
// it is inserted into the context, which then owns it. Linking a free-standing
// record to an inserted one inserts it too, so the graph never points outside the
// context. A deleted record is cut out of the graph at once, announced first, and
// destroyed on the next turn of the event loop; keep records across turns only
// through QPointer (or by id), which then reads null.
class PersistentModel : public QObject
{
    Q_OBJECT
public:
    ~PersistentModel() override;

    QUuid id() const { return m_id; }
    virtual ModelKind kind() const = 0;

    ModelContext *context() const { return m_context; }
    bool isInserted() const { return m_context != nullptr && !m_deleted; }
    bool isDeleted() const { return m_deleted; }
    // Changed since the last successful save (or never saved).
    bool hasChanges() const { return m_new || m_dirty; }

    // The context's clock once inserted, the system clock before.
    const Clock &clock() const;

Q_SIGNALS:
    // Any stored field or relationship of this record changed.
    void changed();

protected:
    explicit PersistentModel(const QUuid &id);

    // A stored field of this record changed: it is written at the next save. field
    // is its place among the record's stored fields (the order the store keeps them
    // in, the id first); only the fields marked are written, all of them without one.
    void touch(int field = -1);
    // A to-many list of this record changed (the row itself did not).
    void listChanged();
    // Links across records insert a free-standing side into the other's context.
    void adopt(PersistentModel *other);
    // Whether a link to `other` may be made: not to a deleted record, not to itself,
    // not across two contexts. A null target (clearing the link) is always allowed.
    bool canLinkTo(const PersistentModel *other) const;

    // Moves this record's to-one link `slot` to `parent` (null unlinks it), keeping
    // the parent's to-many list `children` in step on both sides: the old parent's
    // list loses this record, the new one's gains it at its end, and a free-standing
    // side is inserted into the other's context. False, with nothing changed, when
    // the link may not be made.
    template<class Parent, class Child>
    bool linkToParent(Child *self, Parent *&slot, Parent *parent, QList<Child *> Parent::*children, int field)
    {
        if (parent == slot)
            return true;
        if (!canLinkTo(parent))
            return false;
        if (slot) {
            (slot->*children).removeOne(self);
            slot->listChanged();
        }
        slot = parent;
        if (parent) {
            (parent->*children).append(self);
            adopt(parent);
            parent->listChanged();
        }
        touch(field);
        return true;
    }

    // Cuts every link of this record, without marking anything changed (used while
    // the context tears down or a free-standing record is destroyed).
    virtual void detachQuietly() = 0;
    // Cuts this record out of the graph because it is being deleted: to-one links
    // are dropped (the owners' lists lose it) and nullified dependants are touched.
    virtual void detachForDeletion() = 0;
    // The records deleted along with this one by the cascade rules.
    virtual QList<PersistentModel *> cascadeTargets() const = 0;
    // The records linked to this one (to insert them along with it).
    virtual QList<PersistentModel *> linkedRecords() const = 0;

private:
    friend class ModelContext;
    QUuid m_id;
    ModelContext *m_context = nullptr;
    bool m_deleted = false;
    bool m_new = true;
    bool m_dirty = false;
    bool m_loading = false;
    // The stored fields changed since the last save, one bit each by their place.
    quint32 m_dirtyFields = 0;
    quint64 m_sequence = 0; // insertion order, kept for the order of rows in the file
};

} // namespace vr
