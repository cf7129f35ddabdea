#pragma once

#include "core/ModelContext.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <functional>

namespace vr {

// The part of a live query that Qt's meta-object system sees.
class LiveQueryBase : public QObject
{
    Q_OBJECT
public:
    ~LiveQueryBase() override = default;

    ModelContext *context() const { return m_context; }

Q_SIGNALS:
    // The results were computed again (after a change of the records of its kind,
    // or because some of them are about to be deleted).
    void resultsChanged();

protected:
    LiveQueryBase(ModelContext *context, ModelKinds kinds, QObject *parent);
    virtual void refresh() = 0;
    virtual void drop(const QList<QUuid> &ids) = 0;

private:
    QPointer<ModelContext> m_context;
    ModelKinds m_kinds;
};

// The records of one kind that pass a predicate, in a sort order, computed again
// whenever the context announces a change of the kinds it watches. Records about to
// be deleted leave the results before they go, so results() never holds one.
//
//   LiveQuery<TaskItem> open(&context,
//       [](const TaskItem &t) { return t.statusValue() != "Done"; },
//       [](const TaskItem &a, const TaskItem &b) { return a.title() < b.title(); });
template<class T>
class LiveQuery final : public LiveQueryBase
{
public:
    using Predicate = std::function<bool(const T &)>;
    using Less = std::function<bool(const T &, const T &)>;

    // `watched` are the kinds whose changes re-run the query (its own kind always);
    // a predicate that reads a related record (a task's project) names that kind too.
    explicit LiveQuery(ModelContext *context, Predicate predicate = {}, Less less = {}, ModelKinds watched = {},
                       QObject *parent = nullptr)
        : LiveQueryBase(context, watched | T::staticKind, parent)
        , m_predicate(std::move(predicate))
        , m_less(std::move(less))
    {
        compute();
    }

    const QList<T *> &results() const { return m_results; }
    qsizetype count() const { return m_results.size(); }

    void setPredicate(Predicate predicate)
    {
        m_predicate = std::move(predicate);
        refresh();
    }
    void setSortOrder(Less less)
    {
        m_less = std::move(less);
        refresh();
    }

protected:
    void refresh() override
    {
        compute();
        Q_EMIT resultsChanged();
    }
    void drop(const QList<QUuid> &ids) override
    {
        const qsizetype before = m_results.size();
        m_results.removeIf([&](T *r) { return ids.contains(r->id()); });
        if (m_results.size() != before)
            Q_EMIT resultsChanged();
    }

private:
    void compute()
    {
        m_results.clear();
        if (!context())
            return;
        const QList<T *> all = context()->template all<T>();
        for (T *r : all) {
            if (!m_predicate || m_predicate(*r))
                m_results.append(r);
        }
        if (m_less)
            std::stable_sort(m_results.begin(), m_results.end(), [this](T *a, T *b) { return m_less(*a, *b); });
    }

    Predicate m_predicate;
    Less m_less;
    QList<T *> m_results;
};

} // namespace vr
