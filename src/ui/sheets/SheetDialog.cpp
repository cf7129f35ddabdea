#include "ui/sheets/SheetDialog.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ButtonStyles.h"
#include "ui/kit/DateBinding.h"
#include "ui/kit/ModernDateTimePicker.h"
#include "ui/kit/SheetRoom.h"
#include "ui/kit/PopoverFrame.h"
#include "ui/kit/SymbolButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <initializer_list>

namespace vr {

SheetDialog::SheetDialog(const QString &objectName, const QSize &size, QWidget *parent)
    : QDialog(parent)
    , m_focusReturn(this)
{
    setObjectName(objectName);
    setWindowModality(Qt::WindowModal);
    setModal(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Palette::bgSurface());
    setPalette(p);
    // At its size, or as high as the screen it opens on holds, its content scrolling.
    m_root = new QVBoxLayout(SheetRoom::prepare(this, size));
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);
}

SheetDialog::~SheetDialog()
{
    closePicker();
}

void SheetDialog::setPresented(bool presented)
{
    if (presented || !m_presented)
        return;
    m_presented = false;
    closePicker();
    QDialog::done(QDialog::Rejected);
    m_focusReturn.giveBack();
    Q_EMIT isPresentedChanged(false);
}

void SheetDialog::done(int result)
{
    if (m_presented)
        setPresented(false);
    else
        QDialog::done(result);
}

// --- the date picker -------------------------------------------------------------

PopoverFrame *SheetDialog::openDatePicker(QWidget *anchor, const QString &objectName, ModelContext &context,
                                          std::function<QDateTime()> shown,
                                          std::function<void(const QDateTime &)> pick, std::function<void()> validate)
{
    closePicker();
    QPointer<SheetDialog> self(this);
    const DateBinding binding{[self, shown = std::move(shown)]() -> QDateTime { return self ? shown() : QDateTime(); },
                              [self, pick = std::move(pick)](const QDateTime &day) {
                                  if (self)
                                      pick(day);
                              }};
    m_popover = ModernDateTimePicker::popup(
        anchor, binding,
        [self, validate = std::move(validate)](const QDateTime &) {
            if (self)
                validate();
        },
        &context);
    m_popover->setObjectName(objectName);
    return m_popover;
}

void SheetDialog::closePicker()
{
    if (m_popover)
        m_popover->close();
}

// --- builders --------------------------------------------------------------------

SymbolButton *SheetDialog::makeCloseButton(int side)
{
    auto *close = new SymbolButton(QStringLiteral("xmark.circle.fill"), side, Palette::textMuted(), QSize(side, side));
    close->setObjectName(QStringLiteral("closeButton"));
    close->setCircularHitArea(true);
    close->setFocusPolicy(Qt::StrongFocus);
    AccessibleControl::setNameKey(close, VR_KEY("a11y_close"));
    connect(close, &QAbstractButton::clicked, this, [this] { setPresented(false); });
    return close;
}

QWidget *SheetDialog::makeHeader(const QMargins &margins, int spacing, std::initializer_list<QWidget *> leading,
                                 std::initializer_list<QWidget *> trailing, int fillIndex)
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(margins);
    if (spacing >= 0)
        row->setSpacing(spacing);
    int index = 0;
    for (QWidget *widget : leading)
        row->addWidget(widget, index++ == fillIndex ? 1 : 0, Qt::AlignVCenter);
    if (fillIndex < 0)
        row->addStretch(1);
    for (QWidget *widget : trailing)
        row->addWidget(widget, 0, Qt::AlignVCenter);
    return header;
}

QWidget *SheetDialog::stackedLines(int spacing, QWidget *top, QWidget *bottom)
{
    auto *lines = new QWidget;
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(top);
    column->addWidget(bottom);
    return lines;
}

QLabel *SheetDialog::makeLabel(const QString &objectName, const QFont &font, const QColor &color)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

QWidget *SheetDialog::makeFooter(GhostButton *cancel, PrimaryButton *action)
{
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(24, 16, 24, 16);
    row->setSpacing(12);
    cancel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    action->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(cancel, &QAbstractButton::clicked, this, [this] { setPresented(false); });
    row->addWidget(cancel, 1);
    row->addWidget(action, 1);
    return footer;
}

} // namespace vr
