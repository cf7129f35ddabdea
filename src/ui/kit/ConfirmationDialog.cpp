#include "ui/kit/ConfirmationDialog.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ButtonStyles.h"
#include "ui/kit/IconMap.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vr {

namespace {

// The warning symbol on a disc of the error colour at 15 %.
class WarningBadge final : public QWidget
{
public:
    WarningBadge()
    {
        setFixedSize(40, 40);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(Palette::error(), 0.15));
        p.drawEllipse(QRectF(rect()));
        IconMap::paint(p, QRectF(11, 10, 18, 18), QStringLiteral("exclamationmark.triangle.fill"), Palette::error());
    }
};

} // namespace

ConfirmationDialog::ConfirmationDialog(const Texts &texts, QWidget *parent)
    : QDialog(parent)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("confirmationDialog"));
    // A question, not a window to arrange: a title and a close button, nothing else.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);
    setModal(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Palette::bgSurface());
    setPalette(p);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, 24, kMargin, 20);
    column->setSpacing(20);
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto *body = new QHBoxLayout;
    body->setSpacing(14);
    body->addWidget(new WarningBadge, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(6);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("confirmationTitle"));
    m_title->setFont(appFont(16, QFont::Bold));
    m_title->setWordWrap(true);
    setTextColor(m_title, Palette::textPrimary());
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("confirmationMessage"));
    m_message->setFont(appFont(13));
    m_message->setWordWrap(true);
    setTextColor(m_message, Palette::textSecondary());
    lines->addWidget(m_title);
    lines->addWidget(m_message);
    body->addLayout(lines, 1);
    column->addLayout(body);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonSpacing);
    m_cancel = new GhostButton;
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_confirm = new DestructiveButton;
    m_confirm->setObjectName(QStringLiteral("deleteButton"));
    m_confirm->setSymbol(QStringLiteral("trash"));
    m_confirm->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_confirm, 1);
    column->addLayout(buttons);
    setTabOrder(m_cancel, m_confirm);

    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    // However it closes, the keyboard goes back where it was, or to the control that
    // stands for it when the confirmed action took that one away.
    connect(this, &QDialog::finished, this, [this] { m_focusReturn.giveBack(); });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        Q_EMIT confirmed();
        accept();
    });
    retranslate();
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &ConfirmationDialog::retranslate);
}

ConfirmationDialog *ConfirmationDialog::ask(QWidget *over, const Texts &texts, const QString &objectName,
                                            std::function<void()> onConfirmed)
{
    auto *box = new ConfirmationDialog(texts, over ? over->window() : nullptr);
    box->setObjectName(objectName);
    connect(box, &ConfirmationDialog::confirmed, box, [onConfirmed = std::move(onConfirmed)] {
        if (onConfirmed)
            onConfirmed();
    });
    connect(box, &QDialog::finished, box, &QObject::deleteLater);
    box->open();
    return box;
}

QString ConfirmationDialog::title() const
{
    return m_title->text();
}

QString ConfirmationDialog::message() const
{
    return m_message->text();
}

QAbstractButton *ConfirmationDialog::confirmButton() const
{
    return m_confirm;
}

QAbstractButton *ConfirmationDialog::cancelButton() const
{
    return m_cancel;
}

void ConfirmationDialog::retranslate()
{
    const QString title = localized(m_texts.titleKey);
    setWindowTitle(title);
    m_title->setText(title);
    m_message->setText(localized(m_texts.messageKey));
    m_message->setVisible(!m_texts.messageKey.isEmpty());
    m_cancel->setText(localized(m_texts.cancelKey));
    m_confirm->setText(localized(m_texts.confirmKey));
    fitWidth();
}

int ConfirmationDialog::widthFor(const QSize &cancelHint, const QSize &confirmHint)
{
    // The two buttons share the row equally, so the wider text decides.
    const int buttons = kMargin + 2 * std::max(cancelHint.width(), confirmHint.width()) + kButtonSpacing + kMargin;
    return std::max(kWidth, buttons);
}

void ConfirmationDialog::fitWidth()
{
    const int width = widthFor(m_cancel->sizeHint(), m_confirm->sizeHint());
    setFixedWidth(width);
    // The labels' width, so their wrapped height is known before the dialog shows.
    const int textWidth = width - kMargin - kMargin - 40 - 14;
    m_title->setFixedWidth(textWidth);
    m_message->setFixedWidth(textWidth);
}

void ConfirmationDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The safe answer first: Return alone never deletes.
    m_cancel->setFocus(Qt::OtherFocusReason);
}

} // namespace vr
