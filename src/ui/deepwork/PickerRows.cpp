#include "ui/deepwork/PickerRows.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/TaskItem.h"
#include "ui/deepwork/TaskPicking.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/PillBadge.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/TaskColors.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vr {

QScrollArea *pickerScrollArea(QWidget *content, QWidget *parent)
{
    auto *area = new QuietScrollArea(Qt::Vertical, parent);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    content->setAttribute(Qt::WA_TranslucentBackground);
    area->setWidget(content);
    return area;
}

void QueueMark::paint(QPainter &p, const QPointF &c, int position)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const bool queued = position > 0;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(queued ? Palette::brandLight() : withAlpha(Palette::textMuted(), 0.5), 1.5));
    p.drawEllipse(c, 8.25, 8.25);
    if (queued) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::brandLight());
        p.drawEllipse(c, 6, 6);
        p.setPen(Qt::white);
        p.setFont(appFont(8, QFont::Bold, FontDesign::standard));
        p.drawText(QRectF(c.x() - 6, c.y() - 6, 12, 12), Qt::AlignCenter, QString::number(position));
    }
    p.restore();
}

// ---------------------------------------------------------------------------------

PickerTaskRow::PickerTaskRow(TaskItem *task, const Style &style, QWidget *parent)
    : DeepWorkButton(parent)
    , m_task(task)
    , m_style(style)
{
    setObjectName(QStringLiteral("pickerTaskRow"));
    setCheckable(true);
    AccessibleControl::setRole(this, QAccessible::CheckBox);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(task ? task->title() : QString());
    m_badge = new PillBadge(task ? task->priorityLabel() : QString(),
                            priorityColor(task ? task->priority() : TaskPriority::medium), this);
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PickerTaskRow::setPosition(int position)
{
    m_position = position;
    // The check state shows whether the task is queued; the page's action decides.
    setChecked(position > 0);
    update();
}

QSize PickerTaskRow::sizeHint() const
{
    const QFontMetricsF fm(m_style.titleFont);
    return {300, int(std::ceil(std::max<qreal>(fm.height(), 18) + 2 * m_style.verticalPadding))};
}

QSize PickerTaskRow::minimumSizeHint() const
{
    return {120, sizeHint().height()};
}

void PickerTaskRow::resizeEvent(QResizeEvent *)
{
    const QSize s = m_badge->sizeHint();
    m_badge->setGeometry(width() - m_style.horizontalPadding - s.width(), (height() - s.height()) / 2, s.width(),
                         s.height());
}

void PickerTaskRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (m_position > 0)
        p.fillRect(box, withAlpha(Palette::brand(), 0.05));
    else if (isHovered())
        p.fillRect(box, withAlpha(Qt::white, 0.02));
    const qreal left = m_style.horizontalPadding;
    QueueMark::paint(p, QPointF(left + 9, box.center().y()), m_position);
    const qreal textLeft = left + 18 + m_style.spacing;
    const qreal textRight = m_badge->x() - m_style.spacing;
    const QFontMetricsF fm(m_style.titleFont);
    p.setFont(m_style.titleFont);
    p.setPen(Palette::textPrimary());
    const qreal w = std::max<qreal>(0, textRight - textLeft);
    p.drawText(QRectF(textLeft, 0, w, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
               ElidedText::line(m_task ? m_task->title() : QString(), m_style.titleFont, w));
    paintFocusRing(p);
}

// ---------------------------------------------------------------------------------

ProjectRow::ProjectRow(Project *project, const QString &name, const QString &emoji, const QColor &color,
                       QWidget *parent)
    : DeepWorkButton(parent)
    , m_project(project)
{
    setObjectName(project ? QStringLiteral("projectRow") : QStringLiteral("noProjectRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QString shownName = name;
    if (shownName.isEmpty())
        shownName = project ? project->name() : QStringLiteral("Projet");
    m_emoji = !emoji.isEmpty() ? emoji : project ? project->emoji() : QStringLiteral("📁");
    m_color = color.isValid() ? color : colorFromHex(project ? project->colorHex() : QStringLiteral("#888888"));
    m_count = project ? TaskPicking::openTaskCount(*project) : 0;
    setText(shownName);
}

QSize ProjectRow::sizeHint() const
{
    return {300, 32 + 2 * 8};
}

QSize ProjectRow::minimumSizeHint() const
{
    return {120, sizeHint().height()};
}

void ProjectRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (isHovered())
        p.fillPath(Shapes::continuousRoundedRect(box.adjusted(8, 0, -8, 0), 8), withAlpha(Qt::white, 0.04));
    const qreal cy = box.center().y();
    qreal x = 16;
    const QRectF tile(x, cy - 16, 32, 32);
    p.fillPath(Shapes::continuousRoundedRect(tile, 8), withAlpha(m_color, 0.12));
    p.setFont(appFont(18, QFont::Normal, FontDesign::standard));
    p.setPen(Palette::textPrimary());
    p.drawText(tile, Qt::AlignCenter, m_emoji);
    x = tile.right() + 12;

    qreal right = box.right() - 16;
    IconMap::paint(p, QRectF(right - 10, cy - 5, 10, 10), QStringLiteral("chevron.right"), Palette::textMuted());
    right -= 10 + 12;
    if (m_count > 0) {
        const QFont countFont = appFont(11, QFont::Bold, FontDesign::rounded);
        const QFontMetricsF cm(countFont);
        const QString number = QString::number(m_count);
        const qreal w = cm.horizontalAdvance(number) + 16;
        const QRectF capsule(right - w, cy - (cm.height() + 4) / 2, w, cm.height() + 4);
        p.fillPath(Shapes::capsule(capsule), withAlpha(Qt::white, 0.06));
        p.setFont(countFont);
        p.setPen(Palette::textMuted());
        p.drawText(capsule, Qt::AlignCenter, number);
        right = capsule.left() - 12;
    }
    const QFont nameFont = appFont(14, QFont::Medium, FontDesign::rounded);
    const QFontMetricsF fm(nameFont);
    p.setFont(nameFont);
    p.setPen(Palette::textPrimary());
    const qreal w = std::max<qreal>(0, right - x);
    p.drawText(QRectF(x, 0, w, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
               ElidedText::line(text(), nameFont, w));
    paintFocusRing(p);
}

// ---------------------------------------------------------------------------------

class ValidationBar::Button final : public DeepWorkButton
{
public:
    explicit Button(QWidget *parent)
        : DeepWorkButton(parent)
    {
        setObjectName(QStringLiteral("validateSelectionButton"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setCount(qsizetype count)
    {
        m_count = count;
        m_label = localized(QStringLiteral("validate_selection"));
        setText(m_label + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')'));
        update();
    }
    QSize sizeHint() const override
    {
        return {300, int(std::ceil(QFontMetricsF(font13()).height() + 20))};
    }

protected:
    QPainterPath outline() const override { return Shapes::continuousRoundedRect(QRectF(rect()), 8); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(outline(), isHovered() ? Palette::brandLight() : Palette::brand());
        const QFontMetricsF fm(font13());
        const QString count = QStringLiteral(" (") + QString::number(m_count) + QLatin1Char(')');
        const qreal w = fm.horizontalAdvance(m_label) + fm.horizontalAdvance(count);
        const qreal x = (width() - w) / 2;
        p.setFont(font13());
        p.setPen(Qt::white);
        p.drawText(QRectF(x, 0, fm.horizontalAdvance(m_label) + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   m_label);
        p.setPen(withAlpha(Qt::white, 0.7));
        p.drawText(QRectF(x + fm.horizontalAdvance(m_label), 0, fm.horizontalAdvance(count) + 1, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, count);
        paintFocusRing(p);
    }

private:
    static QFont font13() { return appFont(13, QFont::Bold, FontDesign::standard); }
    qsizetype m_count = 0;
    QString m_label;
};

ValidationBar::ValidationBar(QWidget *parent)
    : QWidget(parent)
    , m_button(new Button(this))
{
    setObjectName(QStringLiteral("validationBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 17, 16, 16);
    column->addWidget(m_button);
    connect(m_button, &QAbstractButton::clicked, this, &ValidationBar::validated);
    connect(&Localizer::instance(), &Localizer::languageChanged, this,
            [this] { m_button->setCount(m_button->property("count").toLongLong()); });
}

QAbstractButton *ValidationBar::button() const
{
    return m_button;
}

void ValidationBar::setCount(qsizetype count)
{
    m_button->setProperty("count", qlonglong(count));
    m_button->setCount(count);
}

void ValidationBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::bgSurface());
    p.fillRect(QRect(0, 0, width(), 1), Palette::borderSubtle());
}

// ---------------------------------------------------------------------------------

SearchBox::SearchBox(const QString &placeholderKey, int horizontalPadding, int verticalPadding, qreal radius,
                     QWidget *parent)
    : QWidget(parent)
    , m_key(placeholderKey)
    , m_radius(radius)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(horizontalPadding + 12 + 8, verticalPadding, horizontalPadding, verticalPadding);
    m_field = new MacTextField(QString(), appFont(13, QFont::Normal, FontDesign::standard), this);
    m_field->setFixedHeight(20);
    m_field->setBinding(TextBinding{[this] { return m_text; },
                                    [this](const QString &value) {
                                        m_text = value;
                                        Q_EMIT textChanged(value);
                                    }});
    row->addWidget(m_field);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &SearchBox::retranslate);
    retranslate();
}

void SearchBox::setNameKey(const QString &nameKey)
{
    m_nameKey = nameKey;
    retranslate();
}

void SearchBox::retranslate()
{
    const QString placeholder = localized(m_key);
    m_field->setPlaceholderText(placeholder);
    m_field->setAccessibleName(m_nameKey.isEmpty() ? placeholder : localized(m_nameKey));
}

void SearchBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = Shapes::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius);
    p.fillPath(shape, withAlpha(Qt::white, 0.04));
    if (m_radius > 0) {
        p.setPen(QPen(Palette::borderSubtle(), 1));
        p.drawPath(shape);
    }
    const int left = layout()->contentsMargins().left() - 8 - 12;
    IconMap::paint(p, QRectF(left, height() / 2.0 - 6, 12, 12), QStringLiteral("magnifyingglass"),
                   Palette::textMuted());
}

// ---------------------------------------------------------------------------------

PageBar::PageBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pageBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 20, 4);
    row->setSpacing(8);
    auto *back = new SymbolButton(QStringLiteral("chevron.left"), 14, Palette::brandLight(), QSize(28, 28), this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setCursor(Qt::PointingHandCursor);
    back->setFocusPolicy(Qt::StrongFocus);
    m_back = back;
    row->addWidget(m_back);
    // A long project name is cut with an ellipsis, whole in its tooltip.
    m_title = new ElidedLabel(QString(), appFont(15, QFont::Bold, FontDesign::rounded), Palette::textPrimary(), this);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    row->addWidget(m_title, 1);
    connect(m_back, &QAbstractButton::clicked, this, &PageBar::back);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &PageBar::retranslate);
    retranslate();
}

void PageBar::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setToolTip(title);
}

void PageBar::retranslate()
{
    m_back->setText(localized(QStringLiteral("back")));
    m_back->setAccessibleName(m_back->text());
}

} // namespace vr
