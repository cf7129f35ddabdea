#pragma once

#include "services/AppUsageService.h"

#include "ui/kit/CachedPainting.h"
#include "ui/kit/DirectFrames.h"

#include <QColor>
#include <QWidget>

namespace vr {

class BreathingPulse;
class SpringAnimation;

// What the user has in front right now, as the guard counts it: the application's
// name and, for a browser, the site, on a small capsule in the success colour when
// the time counts as legitimate, in the warning colour with a breathing halo and a
// distraction tag when it does not. Shows nothing (and takes no room) until the
// guard has classified something.
class ActivityStatusIndicator final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxLabelWidth = 180;
    static constexpr int kHaloSwingMs = 900;

    explicit ActivityStatusIndicator(AppUsageService &usage, QWidget *parent = nullptr);

    // The name alone, or the name, " · " and the domain; empty while idle.
    static QString label(const CurrentActivityStatus &status);
    // success, warning, textMuted.
    static QColor indicatorColor(CurrentActivityStatus::Kind kind);
    // The label on one line, cut in the middle to at most kMaxLabelWidth.
    static QString shownLabel(const QString &label);
    // Shown after the label while distracted, as written in every language.
    static QString distractionTag();

    const CurrentActivityStatus &status() const { return m_status; }
    QString shownText() const { return m_shown; }
    // The colour drawn now (between two while the spring runs).
    QColor currentColor() const;
    // The halo breathes while the status is not legitimate.
    bool isBreathing() const { return m_pulse != nullptr; }
    // How many frames of the halo's breath went straight to the window, and how many
    // of those the X server drew.
    int directFrames() const { return m_frames.directFrames(); }
    int serverFrames() const { return m_frames.serverFrames(); }
    // Whether the X server may draw the halo's frames where it can (by default it may).
    void setServerDrawing(bool allowed) { m_frames.setServerDrawing(allowed); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    AppUsageService &m_usage;
    CurrentActivityStatus m_status;
    QString m_shown;
    QColor m_from;
    qreal m_mix = 1.0; // 0 at m_from, 1 at the status's colour
    SpringAnimation *m_spring = nullptr;
    BreathingPulse *m_pulse = nullptr;
    qreal m_haloPhase = 0;
    // The capsule and its texts, kept as a picture: a frame of the halo's breath draws
    // only the halo and the dot over it, straight into the window when it can,
    // composed by the X server there when it can (both are of one colour).
    CachedPainting m_still;
    QImage m_dotPicture; // the halo and dot of a frame the X server composes
    DirectFrames m_frames;
    void paintStill(QPainter &p);
    void paintDot(QPainter &p) const;
};

} // namespace vr
