#include "core/TaskResource.h"

#include "core/TaskItem.h"

#include <QFileInfo>

namespace vr {

TaskResource::TaskResource(const QUuid &id, const QString &name, const QString &fileType,
                           const std::optional<QUrl> &fileURL, const QDateTime &createdAt)
    : PersistentModel(id)
    , m_name(name)
    , m_fileType(fileType)
    , m_createdAt(createdAt)
{
    if (fileURL)
        m_fileURLData = makeBookmark(*fileURL);
}

TaskResource::~TaskResource()
{
    detachQuietly();
}

void TaskResource::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    touch(nameField);
}

void TaskResource::setFileType(const QString &fileType)
{
    if (m_fileType == fileType)
        return;
    m_fileType = fileType;
    touch(fileTypeField);
}

void TaskResource::setFileURLData(const std::optional<QByteArray> &data)
{
    if (m_fileURLData == data)
        return;
    m_fileURLData = data;
    touch(fileURLDataField);
}

void TaskResource::setCreatedAt(const QDateTime &createdAt)
{
    if (m_createdAt == createdAt)
        return;
    m_createdAt = createdAt;
    touch(createdAtField);
}

bool TaskResource::setTask(TaskItem *task)
{
    return linkToParent(this, m_task, task, &TaskItem::m_resources, taskField);
}

std::optional<QByteArray> TaskResource::makeBookmark(const QUrl &fileURL)
{
    if (!fileURL.isLocalFile())
        return std::nullopt;
    const QString canonical = QFileInfo(fileURL.toLocalFile()).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    return canonical.toUtf8();
}

std::optional<QUrl> TaskResource::resolveBookmark(const QByteArray &bookmark)
{
    const QString path = QString::fromUtf8(bookmark);
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return std::nullopt;
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

std::optional<QUrl> TaskResource::resolvedURL() const
{
    if (!m_fileURLData)
        return std::nullopt;
    return resolveBookmark(*m_fileURLData);
}

bool TaskResource::isImage(const QString &name, const QString &fileType)
{
    if (fileType.toLower().contains(QStringLiteral("image")))
        return true;
    const QStringList pieces = name.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QString last = pieces.isEmpty() ? QString() : pieces.last().toLower();
    static const QStringList kImageExtensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                                 QStringLiteral("gif"), QStringLiteral("webp")};
    return kImageExtensions.contains(last);
}

bool TaskResource::isImage() const
{
    return isImage(m_name, m_fileType);
}

void TaskResource::detachQuietly()
{
    if (m_task)
        m_task->m_resources.removeOne(this);
    m_task = nullptr;
}

void TaskResource::detachForDeletion()
{
    if (m_task) {
        m_task->m_resources.removeOne(this);
        m_task->listChanged();
        m_task = nullptr;
    }
}

QList<PersistentModel *> TaskResource::linkedRecords() const
{
    if (m_task)
        return {m_task};
    return {};
}

} // namespace vr
