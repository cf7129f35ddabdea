#pragma once

#include "ui/kit/FocusReturn.h"

#include <QDialog>
#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;

namespace vr {

class DestructiveButton;
class GhostButton;

// The confirmation of a destructive action (deleting a project, and later a task, a
// phase or a file), in the application's dark style: a warning symbol in the error
// colour, the title, the message, then the cancel button and the destructive button
// in the error colour, sharing the width. The dialog is 400 wide, wider when a
// language's button texts need it, so neither button is ever cut. The texts are
// localisation keys, shown in the interface language and renamed with it.
//
// A window-modal dialog: open it with open(). The cancel button has the focus at
// first, so Return alone declines; Tab moves between the two buttons. The
// destructive button emits confirmed() and accepts the dialog; cancel, Escape and
// closing the window reject it.
class ConfirmationDialog final : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 400;
    static constexpr int kMargin = 24;
    static constexpr int kButtonSpacing = 12;

    // The dialog's width for its buttons' ideal sizes: 400, or what two equal
    // buttons as wide as the wider one need.
    static int widthFor(const QSize &cancelHint, const QSize &confirmHint);

    struct Texts
    {
        QString titleKey;
        QString messageKey;
        QString confirmKey = QStringLiteral("delete_button");
        QString cancelKey = QStringLiteral("cancel_button");
    };

    explicit ConfirmationDialog(const Texts &texts, QWidget *parent = nullptr);

    // Opens a dialog named objectName over the window of `over`, which runs
    // onConfirmed only when the destructive button is chosen and is deleted however
    // it closes.
    static ConfirmationDialog *ask(QWidget *over, const Texts &texts, const QString &objectName,
                                   std::function<void()> onConfirmed);

    // The control that stands for the one that opened the dialog should that one be
    // gone when it closes (the confirmed action deleted it).
    void setFocusReturn(std::function<QWidget *()> fallback) { m_focusReturn.setFallback(std::move(fallback)); }

    QString title() const;
    QString message() const;
    QAbstractButton *confirmButton() const;
    QAbstractButton *cancelButton() const;

Q_SIGNALS:
    // The destructive button was pressed.
    void confirmed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();
    void fitWidth();

    Texts m_texts;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    DestructiveButton *m_confirm = nullptr;
    GhostButton *m_cancel = nullptr;
    FocusReturn m_focusReturn{this};
};

} // namespace vr
