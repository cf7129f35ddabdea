#include "ui/shell/CoachOverlayView.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "services/AICoachService.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/BreathingPulse.h"
#include "ui/kit/CardShadow.h"
#include "ui/kit/CachedPainting.h"
#include "ui/kit/CardTransition.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Motion.h"
#include "ui/kit/ScreenPresence.h"
#include "ui/kit/ParagraphText.h"
#include "ui/kit/Shadows.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/SymbolButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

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
    // The message is read as text, and a new one is announced (its name changes).
    AccessibleControl::setRole(m_message, QAccessible::StaticText);
    AccessibleControl::setRole(m_title, QAccessible::StaticText);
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

    // Two shadows beneath the card: black below it and a faint brand glow all round.
    auto *shadow = new CardShadow(this, [](const QSizeF &size) {
        return Shapes::continuousRoundedRect(QRectF(QPointF(), size), kCornerRadius);
    });
    shadow->setObjectName(QStringLiteral("coachOverlayShadow"));
    shadow->setLayer(QStringLiteral("drop"), {QColor(0, 0, 0, 89), 20, QPointF(0, 8)});
    shadow->setLayer(QStringLiteral("brand"), {withAlpha(Palette::brand(), 0.1), 20, QPointF()});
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
    if (!messages.isEmpty()) {
        m_message->setText(messages.last().text);
        AccessibleControl::setName(m_message, messages.last().text);
    }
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
    if (m_avatarPulsing)
        return;
    // The ring starts breathing the first time the avatar shows, and keeps on while
    // the card can be seen; only the avatar is drawn again.
    m_avatarPulsing = true;
    m_pulse = new BreathingPulse(new ScreenPresence(this), kPulseSwingMs, [this](qreal phase) {
        m_pulsePhase = phase;
        update(avatarRect().adjusted(-8, -8, 8, 8).toAlignedRect());
    });
}

bool CoachOverlayView::avatarBreathing() const
{
    return m_pulse && m_pulse->isRunning();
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
    const QRectF avatar = avatarRect();
    const QPointF centre = avatar.center();

    // The card and the avatar's disc never change: drawn once for each size, as the
    // breathing ring repaints over them many times a second.
    m_background.paint(p, QPointF(0, 0), size(), QString(), [this, centre](QPainter &card) {
        card.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape =
            Shapes::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius);
        card.fillPath(shape, withAlpha(Palette::bgSurface(), 0.92));
        // The frosted layer: a faint light wash over the surface.
        card.fillPath(shape, QColor(255, 255, 255, 8));
        card.setPen(QPen(Palette::borderBrand(), 1));
        card.drawPath(shape);
    });

    // The breathing ring, from an image of it at its largest, scaled and faded.
    const qreal largest = kAvatarSide * 1.1;
    const QSize ringSize(int(std::ceil(largest)) + 2, int(std::ceil(largest)) + 2);
    const qreal ringSide = kAvatarSide * ringScale();
    const qreal shown = ringSide / largest;
    p.save();
    p.setOpacity(ringOpacity());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(centre);
    p.scale(shown, shown);
    m_ring.paint(p, QPointF(-ringSize.width() / 2.0, -ringSize.height() / 2.0), ringSize, QString(),
                 [largest, ringSize](QPainter &ring) {
                     ring.setRenderHint(QPainter::Antialiasing);
                     const QRectF circle(QPointF((ringSize.width() - largest) / 2.0, (ringSize.height() - largest) / 2.0),
                                         QSizeF(largest, largest));
                     ring.setPen(QPen(QBrush(Palette::brandGradient(circle)), 2 * 1.1));
                     ring.setBrush(Qt::NoBrush);
                     ring.drawEllipse(circle.adjusted(1.1, 1.1, -1.1, -1.1));
                 });
    p.restore();

    const QRectF disc(centre - QPointF(kDiscSide / 2, kDiscSide / 2), QSizeF(kDiscSide, kDiscSide));
    const int discReach = 22; // the disc's shadow: 1.5 x 10, and 4 down
    const QRect discArea = disc.toAlignedRect().adjusted(-discReach, -discReach, discReach, discReach);
    m_disc.paint(p, discArea.topLeft(), discArea.size(), QString(), [disc, discArea](QPainter &d) {
        d.setRenderHint(QPainter::Antialiasing);
        d.translate(-discArea.topLeft());
        QPainterPath discPath;
        discPath.addEllipse(disc);
        Shadows::paintShadow(d, discPath, withAlpha(Palette::brand(), 0.5), 10, QPointF(0, 4));
        d.fillPath(discPath, Palette::brandGradient(disc));
        IconMap::paint(d, QRectF(disc.center() - QPointF(11, 11), QSizeF(22, 22)),
                       QStringLiteral("brain.head.profile"), Qt::white);
    });
}

} // namespace vr
