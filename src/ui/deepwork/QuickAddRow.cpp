#include "ui/deepwork/QuickAddRow.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolButton.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vr {

QuickAddRow::QuickAddRow(std::function<QString()> text, std::function<void(const QString &)> setText,
                         std::function<void()> add, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
{
    setObjectName(QStringLiteral("quickAddRow"));
    setAttribute(Qt::WA_TranslucentBackground);
    // As wide as it may be: the field takes the row, whatever the title's length.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMaximumWidth(kMaxWidth);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kPadX, 8, kPadX, 8);
    row->setSpacing(kSpacing);
    // The plus (painted, not a control) only shows whether there is text. A box
    // layout sets no spacing beside a spacer, so the gap after it is part of it.
    row->addSpacing(kPlus + kSpacing);
    m_field = new MacTextField(QString(), appFont(13), this);
    m_field->setObjectName(QStringLiteral("quickAddField"));
    m_field->setFixedHeight(20);
    m_field->setBinding(TextBinding{m_text, [this, setText = std::move(setText)](const QString &value) {
                                        setText(value);
                                        refresh();
                                    }});
    m_field->setOnSubmit(add);
    row->addWidget(m_field, 1);
    m_return = new SymbolButton(QStringLiteral("return"), 10, Palette::brand(), QSize(20, 20), this);
    m_return->setObjectName(QStringLiteral("quickAddReturn"));
    m_return->setFocusPolicy(Qt::StrongFocus);
    m_return->setCursor(Qt::PointingHandCursor);
    connect(m_return, &QAbstractButton::clicked, this, std::move(add));
    row->addWidget(m_return);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &QuickAddRow::retranslate);
    retranslate();
    refresh();
}

void QuickAddRow::retranslate()
{
    const QString placeholder = localized(QStringLiteral("quick_add_placeholder"));
    m_field->setPlaceholderText(placeholder);
    m_field->setAccessibleName(localized(QStringLiteral("a11y_new_task_title")));
    m_return->setText(localized(QStringLiteral("quick_add_action")));
    m_return->setAccessibleName(m_return->text());
}

void QuickAddRow::refresh()
{
    m_field->refresh();
    // Spaces count as text here: the add itself decides whether a title is blank.
    const bool empty = m_text().isEmpty();
    m_plusColor = empty ? Palette::textMuted() : Palette::brandLight();
    m_return->setVisible(!empty);
    update();
}

QSize QuickAddRow::sizeHint() const
{
    return {kMaxWidth, QWidget::sizeHint().height()};
}

void QuickAddRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = Shapes::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10);
    p.fillPath(shape, withAlpha(Qt::white, 0.04));
    p.setPen(QPen(Palette::borderSubtle(), 1));
    p.drawPath(shape);
    IconMap::paint(p, QRectF(kPadX, height() / 2.0 - kPlus / 2.0, kPlus, kPlus), QStringLiteral("plus.circle"), m_plusColor);
}

} // namespace vr
