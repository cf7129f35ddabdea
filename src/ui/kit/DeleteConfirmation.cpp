#include "ui/kit/DeleteConfirmation.h"

#include "core/Localizer.h"

#include <QMessageBox>
#include <QPushButton>

namespace vr {

void DeleteConfirmation::ask(QWidget *over, const QString &titleKey, const QString &messageKey,
                             const QString &objectName, std::function<void()> onDelete)
{
    auto *box = new QMessageBox(over ? over->window() : nullptr);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(localized(titleKey));
    box->setText(localized(titleKey));
    box->setInformativeText(localized(messageKey));
    QPushButton *remove = box->addButton(localized(QStringLiteral("delete_button")), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("deleteButton"));
    QPushButton *cancel = box->addButton(localized(QStringLiteral("cancel_button")), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [remove, onDelete](QAbstractButton *button) {
        if (button == remove && onDelete)
            onDelete();
    });
    box->open();
}

} // namespace vr
