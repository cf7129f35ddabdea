#include "ui/deepwork/SessionSummaryCard.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "services/AppUsageService.h"
#include "services/PomodoroTimerService.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/GlassMorphism.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/ScoreBadge.h"
#include "ui/kit/Shapes.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vr {

namespace {

QFont valueFont()
{
    return appFont(16, QFont::Bold, FontDesign::rounded);
}

QFont metricLabelFont()
{
    return appFont(10, QFont::Medium, FontDesign::standard);
}

QLabel *label(const QFont &font, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setFont(font);
    setTextColor(l, color);
    return l;
}

// A thin upright rule between two figures.
QWidget *divider(QWidget *parent)
{
    auto *d = new QWidget(parent);
    d->setFixedSize(1, 40);
    d->setAutoFillBackground(true);
    QPalette p = d->palette();
    p.setColor(QPalette::Window, withAlpha(Qt::white, 0.1));
    d->setPalette(p);
    return d;
}

} // namespace

MetricItem::MetricItem(const QString &label, const QString &value, const QString &icon, const QColor &color,
                       QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(value)
    , m_icon(icon)
    , m_color(color)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AccessibleControl::setRole(this, QAccessible::StaticText);
    renamed();
}

void MetricItem::setLabel(const QString &label)
{
    m_label = label;
    renamed();
}

void MetricItem::setValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    renamed();
}

void MetricItem::renamed()
{
    AccessibleControl::setName(this, m_label + QStringLiteral(": ") + m_value);
    updateGeometry();
    update();
}

QSize MetricItem::sizeHint() const
{
    const QFontMetricsF v(valueFont());
    const QFontMetricsF l(metricLabelFont());
    const qreal w = std::max(v.horizontalAdvance(m_value), l.horizontalAdvance(m_label.toUpper()));
    return {int(std::ceil(w)), int(std::ceil(14 + 6 + v.height() + 6 + l.height()))};
}

QSize MetricItem::minimumSizeHint() const
{
    return {40, sizeHint().height()};
}

void MetricItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const QFontMetricsF v(valueFont());
    const QFontMetricsF l(metricLabelFont());
    qreal y = (height() - sizeHint().height()) / 2.0;
    IconMap::paint(p, QRectF(w / 2 - 7, y, 14, 14), m_icon, m_color);
    y += 14 + 6;
    p.setFont(valueFont());
    p.setPen(Palette::textPrimary());
    p.drawText(QRectF(0, y, w, v.height()), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, m_value);
    y += v.height() + 6;
    p.setFont(metricLabelFont());
    p.setPen(Palette::textMuted());
    p.drawText(QRectF(0, y, w, l.height()), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
               l.elidedText(m_label.toUpper(), Qt::ElideRight, w));
}

EfficiencyBar::EfficiencyBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("efficiencyBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void EfficiencyBar::setEfficiency(double efficiency)
{
    if (efficiency == m_efficiency)
        return;
    m_efficiency = efficiency;
    update();
}

void EfficiencyBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    p.setClipPath(Shapes::capsule(box));
    const double e = std::clamp(m_efficiency, 0.0, 1.0);
    const qreal split = box.width() * e;
    if (split > 0)
        p.fillPath(Shapes::continuousRoundedRect(QRectF(0, 0, split, box.height()), 4), Palette::success());
    if (split < box.width())
        p.fillPath(Shapes::continuousRoundedRect(QRectF(split, 0, box.width() - split, box.height()), 4),
                   withAlpha(Palette::error(), 0.3));
}

double SessionSummaryCard::efficiency(qint64 legitimateSeconds, qint64 distractedSeconds)
{
    const qint64 total = legitimateSeconds + distractedSeconds;
    if (total < 1)
        return 1.0;
    return double(legitimateSeconds) / double(total);
}

QString SessionSummaryCard::formatDuration(qint64 seconds)
{
    const qint64 m = seconds / 60;
    const qint64 r = seconds - 60 * m;
    return QString::number(m) + QStringLiteral("m ") + QString::number(r) + QLatin1Char('s');
}

QString SessionSummaryCard::percentText(double efficiency)
{
    // "%.0f" as the C library prints it: an exact half goes to the even neighbour
    // (12.5 gives 12). Qt's asprintf rounds it up instead; to_chars rounds as printf
    // does and, like the score badge, never looks at the process locale.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, efficiency * 100,
                                      std::chars_format::fixed, 0);
    if (result.ec != std::errc())
        return QString();
    return QString::fromLatin1(buffer, int(result.ptr - buffer)) + QLatin1Char('%');
}

SessionSummaryCard::SessionSummaryCard(PomodoroTimerService &timer, AppUsageService *usage, QWidget *parent)
    : QWidget(parent)
    , m_timer(timer)
    , m_usage(usage)
{
    setObjectName(QStringLiteral("sessionSummaryCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = new GlassCard(20, withAlpha(Palette::brand(), 0.2), this);
    m_card->setMaximumWidth(kMaxWidth);
    outer->addWidget(m_card);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(20);

    m_title = label(appFont(16, QFont::Bold, FontDesign::rounded), Palette::textPrimary(), m_card);
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);

    m_score = new ScoreBadge(0, 64, m_card);
    m_score->setObjectName(QStringLiteral("summaryScoreBadge"));
    auto *scoreBox = new QVBoxLayout;
    scoreBox->setContentsMargins(0, 10, 0, 10);
    scoreBox->addWidget(m_score, 0, Qt::AlignHCenter);
    column->addLayout(scoreBox);

    auto *figures = new QHBoxLayout;
    figures->setContentsMargins(0, 8, 0, 8);
    figures->setSpacing(0);
    struct Figure
    {
        const char *icon;
        QColor color;
    };
    const Figure looks[] = {{"target", Palette::brand()},
                            {"pause.circle", Palette::warning()},
                            {"shield.slash", Palette::error()},
                            {"globe.badge.chevron.backward", Palette::warning()}};
    for (const Figure &f : looks) {
        if (!m_metrics.isEmpty())
            figures->addWidget(divider(m_card), 0, Qt::AlignVCenter);
        auto *item = new MetricItem(QString(), QString(), QString::fromLatin1(f.icon), f.color, m_card);
        figures->addWidget(item, 1);
        m_metrics.append(item);
    }
    column->addLayout(figures);

    auto *split = new QVBoxLayout;
    split->setContentsMargins(16, 0, 16, 0);
    split->setSpacing(8);
    auto row = [&](QLabel *&caption, QLabel *&value, const QColor &color) {
        auto *r = new QHBoxLayout;
        caption = label(appFont(11, QFont::Medium, FontDesign::standard), Palette::textSecondary(), m_card);
        value = label(appFont(11, QFont::Bold, FontDesign::monospaced), color, m_card);
        r->addWidget(caption);
        r->addStretch(1);
        r->addWidget(value);
        split->addLayout(r);
    };
    row(m_legitimateCaption, m_legitimateValue, Palette::success());
    m_legitimateValue->setObjectName(QStringLiteral("legitimateTime"));
    m_bar = new EfficiencyBar(m_card);
    split->addWidget(m_bar);
    row(m_distractedCaption, m_distractedValue, withAlpha(Palette::error(), 0.8));
    m_distractedValue->setObjectName(QStringLiteral("distractedTime"));
    column->addLayout(split);

    for (auto signal : {&PomodoroTimerService::interruptionCountChanged, &PomodoroTimerService::blockedAttemptsCountChanged,
                        &PomodoroTimerService::blockedSiteAttemptsCountChanged,
                        &PomodoroTimerService::completedTasksCountChanged,
                        &PomodoroTimerService::completedSubtasksCountChanged})
        connect(&m_timer, signal, this, &SessionSummaryCard::refresh);
    connect(&m_timer, &PomodoroTimerService::stateChanged, this, &SessionSummaryCard::refresh);
    if (m_usage) {
        connect(m_usage, &AppUsageService::sessionLegitimateTimeChanged, this, &SessionSummaryCard::refresh);
        connect(m_usage, &AppUsageService::sessionDistractedTimeChanged, this, &SessionSummaryCard::refresh);
    }
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &SessionSummaryCard::retranslate);
    retranslate();
}

QSize SessionSummaryCard::sizeHint() const
{
    return {kMaxWidth, QWidget::sizeHint().height()};
}

double SessionSummaryCard::efficiency() const
{
    if (!m_usage)
        return 1.0;
    return efficiency(m_usage->sessionLegitimateTime(), m_usage->sessionDistractedTime());
}

QString SessionSummaryCard::legitimateText() const
{
    return m_legitimateValue->text();
}

QString SessionSummaryCard::distractedText() const
{
    return m_distractedValue->text();
}

void SessionSummaryCard::retranslate()
{
    m_title->setText(localized(QStringLiteral("session_summary")));
    const QString keys[] = {VR_KEY("productivity"), VR_KEY("pauses"), VR_KEY("blocked_apps_attempts"),
                            VR_KEY("blocked_sites_attempts")};
    for (int i = 0; i < m_metrics.size(); ++i)
        m_metrics[i]->setLabel(localized(keys[i]));
    m_legitimateCaption->setText(localized(QStringLiteral("legitimate_time")));
    m_distractedCaption->setText(localized(QStringLiteral("distraction_time")));
    refresh();
}

void SessionSummaryCard::refresh()
{
    const double e = efficiency();
    m_score->setScore(m_timer.calculateCurrentScore());
    m_metrics[0]->setValue(percentText(e));
    m_metrics[1]->setValue(QString::number(m_timer.interruptionCount()));
    m_metrics[2]->setValue(QString::number(m_timer.blockedAttemptsCount()));
    m_metrics[3]->setValue(QString::number(m_timer.blockedSiteAttemptsCount()));
    const qint64 legitimate = m_usage ? m_usage->sessionLegitimateTime() : 0;
    const qint64 distracted = m_usage ? m_usage->sessionDistractedTime() : 0;
    m_legitimateValue->setText(formatDuration(legitimate));
    m_distractedValue->setText(formatDuration(distracted));
    m_bar->setEfficiency(e);
}

} // namespace vr
