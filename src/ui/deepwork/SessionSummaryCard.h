#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace vr {

class AppUsageService;
class GlassCard;
class PomodoroTimerService;
class ScoreBadge;

// One figure of the summary: a symbol, the value and its label in capitals.
class MetricItem final : public QWidget
{
    Q_OBJECT
public:
    MetricItem(const QString &label, const QString &value, const QString &icon, const QColor &color,
               QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QString value() const { return m_value; }
    QString icon() const { return m_icon; }
    QColor color() const { return m_color; }
    void setLabel(const QString &label);
    void setValue(const QString &value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void renamed();

    QString m_label;
    QString m_value;
    QString m_icon;
    QColor m_color;
};

// The legitimate share of the tracked time drawn as a two-colour bar.
class EfficiencyBar final : public QWidget
{
    Q_OBJECT
public:
    explicit EfficiencyBar(QWidget *parent = nullptr);
    double efficiency() const { return m_efficiency; }
    void setEfficiency(double efficiency);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_efficiency = 1.0;
};

// What a finished work phase came to: its focus score, the productivity, the pauses,
// the blocked application and site attempts, and the tracked time split into
// legitimate and distracted with a bar. Reads the timer and the usage tracker at
// every change; writes nothing.
class SessionSummaryCard final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 400;

    SessionSummaryCard(PomodoroTimerService &timer, AppUsageService *usage, QWidget *parent = nullptr);

    // The legitimate share of legitimate + distracted, 0 to 1; a phase without
    // tracked time counts as wholly productive.
    static double efficiency(qint64 legitimateSeconds, qint64 distractedSeconds);
    // "<minutes>m <seconds>s", minutes uncapped.
    static QString formatDuration(qint64 seconds);
    // The efficiency as a whole percentage ("88%" for 0.875).
    static QString percentText(double efficiency);

    double efficiency() const;
    ScoreBadge *scoreBadge() const { return m_score; }
    QList<MetricItem *> metrics() const { return m_metrics; }
    QString legitimateText() const;
    QString distractedText() const;
    EfficiencyBar *bar() const { return m_bar; }

    // As wide as the card may be; a narrower place gets a narrower card.
    QSize sizeHint() const override;

private:
    void refresh();
    void retranslate();

    PomodoroTimerService &m_timer;
    AppUsageService *m_usage = nullptr;
    GlassCard *m_card = nullptr;
    QLabel *m_title = nullptr;
    ScoreBadge *m_score = nullptr;
    QList<MetricItem *> m_metrics;
    QLabel *m_legitimateCaption = nullptr;
    QLabel *m_legitimateValue = nullptr;
    QLabel *m_distractedCaption = nullptr;
    QLabel *m_distractedValue = nullptr;
    EfficiencyBar *m_bar = nullptr;
};

} // namespace vr
