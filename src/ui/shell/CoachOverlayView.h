#pragma once

#include "ui/kit/CachedPainting.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace vr {

class AICoachService;
class BreathingPulse;
class CardTransition;
class ParagraphText;
class SymbolButton;

// The coach's newest message as a card at the bottom of the main window: an avatar
// whose ring breathes, "Vosken Coach" over the message, and a close button. The card
// shows while the coach says it is visible and has a message; it rises in from the
// bottom edge, grown from 0.9 and faded in, and leaves shrinking to 0.9 and fading.
// A newer message replaces the text in place. The window's shell places it.
class CoachOverlayView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCardWidth = 420;
    static constexpr int kAvatarSide = 52;

    explicit CoachOverlayView(AICoachService &coach, QWidget *parent = nullptr);

    // The title, shown as written in every language.
    static QString titleText();

    // Whether the card is on its way in or at rest (not leaving nor gone).
    bool isShowing() const;
    QString messageText() const;
    SymbolButton *closeButton() const { return m_close; }
    // True once the avatar's ring has started breathing.
    bool avatarPulsing() const { return m_avatarPulsing; }
    // Where the ring's breath is: 0 at rest (faint, full size), 1 at its brightest
    // and largest.
    qreal pulsePhase() const { return m_pulsePhase; }
    // Frames of the breath are coming (only while the card can be seen).
    bool avatarBreathing() const;
    // The avatar's ring, as drawn now: its opacity and scale.
    qreal ringOpacity() const;
    qreal ringScale() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    QRectF avatarRect() const;

    AICoachService &m_coach;
    QWidget *m_avatar = nullptr;
    QLabel *m_title = nullptr;
    ParagraphText *m_message = nullptr;
    SymbolButton *m_close = nullptr;
    CardTransition *m_transition = nullptr;
    BreathingPulse *m_pulse = nullptr;
    CachedPainting m_background;
    CachedPainting m_ring;
    CachedPainting m_disc;
    bool m_avatarPulsing = false;
    qreal m_pulsePhase = 0.0;
};

} // namespace vr
