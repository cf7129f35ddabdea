#include "ui/shell/CoachOverlayView.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "services/AICoachService.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/CardTransition.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Motion.h"
#include "ui/kit/ParagraphText.h"
#include "ui/kit/Shadows.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/SymbolButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vr {

namespace {

constexpr qreal kCornerRadius = 18;
constexpr int kPadding = 16;
constexpr qreal kDiscSide = 46;
constexpr int kPulseSwingMs = 2000;
constexpr int kCloseSide = 22;

CardTransition::Look look(qreal opacity, qreal scale, QPointF translation = {})
{
    CardTransition::Look l;
    l.opacity = opacity;
    l.scale = scale;
    l.anchor = QPointF(0.5, 1.0); // grown and shrunk from the bottom edge
    l.translation = translation;
    return l;
}

} // namespace

QString CoachOverlayView::titleText()
{
    return QStringLiteral("Vosken Coach");
}

CoachOverlayView::CoachOverlayView(AICoachService &coach, QWidget *parent)
    : QWidget(parent)
    , m_coach(coach)
{
    setObjectName(QStringLiteral("coachOverlay"));
    setFixedWidth(kCardWidth);
    setAttribute(Qt::WA_TranslucentBackground);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(14);

    // The avatar is painted by the card, so its ring and shadow may reach past the
    // square the layout keeps for it.
    m_avatar = new QWidget(this);
    m_avatar->setObjectName(QStringLiteral("coachAvatar"));
    m_avatar->setFixedSize(kAvatarSide, kAvatarSide);
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_avatar, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    m_title = new QLabel(titleText(), this);
    m_title->setObjectName(QStringLiteral("coachTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(appFont(13, QFont::Bold, FontDesign::standard));
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, Palette::textPrimary());
    m_title->setPalette(titlePalette);
    column->addWidget(m_title);
    m_message = new ParagraphText(appFont(13, QFont::Normal, FontDesign::standard), Palette::textSecondary(), 3,
                                  this);
    m_message->setObjectName(QStringLiteral("coachMessage"));
    column->addWidget(m_message);
    row->addLayout(column, 1);
    row->addSpacing(14);

    m_close = new SymbolButton(QStringLiteral("xmark"), 11, Palette::textMuted(), QSize(kCloseSide, kCloseSide), this);
    m_close->setObjectName(QStringLiteral("coachClose"));
    m_close->setCircleFill(withAlpha(Qt::white, 0.07));
    m_close->setCircleStroke(Palette::borderSubtle(), 1);
    AccessibleControl::setNameKey(m_close, VR_KEY("a11y_close"));
    row->addWidget(m_close, 0, Qt::AlignTop);
    connect(m_close, &QAbstractButton::clicked, &m_coach, &AICoachService::dismissMessage);

    applyShadows();
    m_transition = new CardTransition(this, Spring{0.4, 0.75}, look(0, 0.9), look(0, 0.9));

    connect(&m_coach, &AICoachService::messagesChanged, this, &CoachOverlayView::refresh);
    connect(&m_coach, &AICoachService::isVisibleChanged, this, &CoachOverlayView::refresh);
    setVisible(false);
    refresh();
}

bool CoachOverlayView::isShowing() const
{
    return !isHidden() && !m_transition->isLeaving();
}

QString CoachOverlayView::messageText() const
{
    return m_message->text();
}

void CoachOverlayView::refresh()
{
    const QList<CoachMessage> &messages = m_coach.messages();
    const bool show = m_coach.isVisible() && !messages.isEmpty();
    if (!messages.isEmpty())
        m_message->setText(messages.last().text);
    if (show && !isShowing()) {
        // In from just below its own bottom edge.
        adjustSize();
        m_transition->setInsertion(look(0, 0.9, QPointF(0, height())));
        m_transition->enter();
    } else if (!show && isShowing()) {
        m_transition->leave();
    }
}

void CoachOverlayView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_avatarPulsing) {
        if (m_pulse && m_pulse->state() == QAbstractAnimation::Paused)
            m_pulse->resume();
        return;
    }
    // The ring starts breathing the first time the avatar shows, and keeps on.
    m_avatarPulsing = true;
    m_pulse = Motion::breathe(this, kPulseSwingMs, [this](qreal phase) {
        m_pulsePhase = phase;
        update(avatarRect().adjusted(-8, -8, 8, 8).toAlignedRect());
    });
}

void CoachOverlayView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // No frames for a card nobody sees.
    if (m_pulse && m_pulse->state() == QAbstractAnimation::Running)
        m_pulse->pause();
}

void CoachOverlayView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyShadows();
}

void CoachOverlayView::applyShadows()
{
    auto *effect = LayeredShadowEffect::of(this);
    if (!effect)
        return;
    const QPainterPath shape = Shapes::continuousRoundedRect(QRectF(rect()), kCornerRadius);
    effect->setLayer(QStringLiteral("drop"), {QColor(0, 0, 0, 89), 20, QPointF(0, 8), shape});
    effect->setLayer(QStringLiteral("brand"), {withAlpha(Palette::brand(), 0.1), 20, QPointF(), shape});
}

qreal CoachOverlayView::ringOpacity() const
{
    return 0.3 + (0.8 - 0.3) * m_pulsePhase;
}

qreal CoachOverlayView::ringScale() const
{
    return 1.0 + 0.1 * m_pulsePhase;
}

QRectF CoachOverlayView::avatarRect() const
{
    return QRectF(m_avatar->geometry());
}

void CoachOverlayView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const QPainterPath card = Shapes::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                                            kCornerRadius);
    p.fillPath(card, withAlpha(Palette::bgSurface(), 0.92));
    // The frosted layer: a faint light wash over the surface.
    p.fillPath(card, QColor(255, 255, 255, 8));
    p.setPen(QPen(Palette::borderBrand(), 1));
    p.drawPath(card);

    // The avatar: the breathing ring, the disc with its glow, the symbol.
    const QRectF avatar = avatarRect();
    const QPointF centre = avatar.center();
    const qreal ringSide = kAvatarSide * ringScale();
    const QRectF ring(centre - QPointF(ringSide / 2, ringSide / 2), QSizeF(ringSide, ringSide));
    p.save();
    p.setOpacity(ringOpacity());
    p.setPen(QPen(QBrush(Palette::brandGradient(ring)), 2 * ringScale()));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring.adjusted(1, 1, -1, -1));
    p.restore();

    const QRectF disc(centre - QPointF(kDiscSide / 2, kDiscSide / 2), QSizeF(kDiscSide, kDiscSide));
    QPainterPath discPath;
    discPath.addEllipse(disc);
    Shadows::paintShadow(p, discPath, withAlpha(Palette::brand(), 0.5), 10, QPointF(0, 4));
    p.fillPath(discPath, Palette::brandGradient(disc));
    IconMap::paint(p, QRectF(centre - QPointF(11, 11), QSizeF(22, 22)), QStringLiteral("brain.head.profile"),
                   Qt::white);
}

} // namespace vr
