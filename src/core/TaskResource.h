#pragma once

#include "core/PersistentModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QUrl>

#include <optional>

namespace vr {

class TaskItem;

// A file attached to a task. The file is not copied: the record keeps its name, a
// type text and a bookmark of where it lies (its canonical absolute path).
// Deleting the record never touches the file.
class TaskResource final : public PersistentModel
{
    Q_OBJECT
public:
    static constexpr ModelKind staticKind = ModelKind::taskResource;

    // A bookmark is made of fileURL when it is given and names an existing local
    // file; otherwise fileURLData stays none and nothing is reported.
    TaskResource(const QUuid &id, const QString &name, const QString &fileType,
                 const std::optional<QUrl> &fileURL, const QDateTime &createdAt);
    ~TaskResource() override;

    ModelKind kind() const override { return staticKind; }
    // The stored fields, in the order the store keeps them.
    enum Field : int { idField, nameField, fileTypeField, fileURLDataField, createdAtField, taskField, fieldCount };

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString fileType() const { return m_fileType; }
    void setFileType(const QString &fileType);
    std::optional<QByteArray> fileURLData() const { return m_fileURLData; }
    void setFileURLData(const std::optional<QByteArray> &data);
    QDateTime createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime &createdAt);

    TaskItem *task() const { return m_task; }
    bool setTask(TaskItem *task);

    // Where the bookmarked file is now; none without a bookmark or when the file is gone.
    std::optional<QUrl> resolvedURL() const;
    // Whether the attachment is shown as an image.
    bool isImage() const;

    // The bookmark of a location: the canonical absolute path of an existing local
    // file, none for anything else.
    static std::optional<QByteArray> makeBookmark(const QUrl &fileURL);
    static std::optional<QUrl> resolveBookmark(const QByteArray &bookmark);
    static bool isImage(const QString &name, const QString &fileType);

protected:
    void detachQuietly() override;
    void detachForDeletion() override;
    QList<PersistentModel *> cascadeTargets() const override { return {}; }
    QList<PersistentModel *> linkedRecords() const override;

private:
    friend class TaskItem;
    QString m_name;
    QString m_fileType;
    std::optional<QByteArray> m_fileURLData;
    QDateTime m_createdAt;
    TaskItem *m_task = nullptr;
};

} // namespace vr
