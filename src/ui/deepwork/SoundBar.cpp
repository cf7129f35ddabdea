#include "ui/deepwork/SoundBar.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "services/AmbientSoundService.h"
#include "services/TickSoundService.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/CardTransition.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Shapes.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vr {

namespace {

constexpr Spring kPillSpring{0.35, 0.78};
// The tile rows trade places on this spring, each fading: the ambient row comes from
// the leading edge, the tick row from the trailing edge, each leaving to the other.
constexpr Spring kRowsSpring{0.35, 0.82};
constexpr Spring kHoverSpring{0.3, 0.825};
// The slider and its percentage cross-fade to the other service's volume.
constexpr int kVolumeFadeMs = 200;
constexpr int kStripPadding = 3;

QFont tabFont()
{
    return appFont(11, QFont::Bold, FontDesign::rounded);
}

} // namespace

namespace SoundChoice {

bool isAmbientSelected(const AmbientSoundService &service, const AmbientSound &sound)
{
    return service.selectedSoundID() == sound.id && service.isPlaying();
}

bool isTickSelected(const TickSoundService &service, TickSoundType type)
{
    return service.selectedType() == type && service.isEnabled();
}

const QList<TickSoundType> &tickTypes()
{
    static const QList<TickSoundType> types = tick_sound_type::allCases();
    return types;
}

QString tickSymbol(TickSoundType type)
{
    switch (type) {
    case TickSoundType::clock:
        return QStringLiteral("clock");
    case TickSoundType::digital:
        return QStringLiteral("dot.radiowaves.forward");
    case TickSoundType::soft:
        return QStringLiteral("waveform.path");
    case TickSoundType::metronome:
        return QStringLiteral("metronome");
    }
    return QStringLiteral("clock");
}

QString tickCaptionKey(TickSoundType type)
{
    switch (type) {
    case TickSoundType::clock:
        return VR_KEY("tick_sound_clock");
    case TickSoundType::digital:
        return VR_KEY("tick_sound_digital");
    case TickSoundType::soft:
        return VR_KEY("tick_sound_soft");
    case TickSoundType::metronome:
        return VR_KEY("tick_sound_metronome");
    }
    return VR_KEY("tick_sound_clock");
}

void tapTick(TickSoundService &service, TickSoundType type)
{
    if (service.selectedType() == type) {
        service.setEnabled(!service.isEnabled());
    } else {
        service.setSelectedType(type);
        service.setEnabled(true);
    }
    service.playTick();
}

SoundTile::Look ambientLook(const AmbientSoundService &service, const AmbientSound &sound, SoundTile::Size size)
{
    SoundTile::Look look;
    look.selected = isAmbientSelected(service, sound);
    look.missing = !sound.isDownloaded;
    look.symbol = look.selected ? QStringLiteral("stop.fill") : sound.icon;
    look.caption = localized(sound.displayKey());
    if (size == SoundTile::Size::large)
        look.detail = localized(AmbientSound::categoryKey(sound.category));
    return look;
}

SoundTile::Look tickLook(const TickSoundService &service, TickSoundType type)
{
    SoundTile::Look look;
    look.selected = isTickSelected(service, type);
    look.symbol = tickSymbol(type);
    look.caption = localized(tickCaptionKey(type));
    return look;
}

SoundTile::Look moreLook()
{
    SoundTile::Look look;
    look.symbol = QStringLiteral("ellipsis");
    look.symbolColor = Palette::textMuted();
    look.captionColor = Palette::textMuted();
    look.caption = localized(QStringLiteral("more"));
    return look;
}

} // namespace SoundChoice

SoundTabButton::SoundTabButton(SoundTab tab, const QString &symbol, QWidget *parent)
    : DeepWorkButton(parent)
    , m_tab(tab)
    , m_symbol(symbol)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AccessibleControl::setRole(this, QAccessible::PageTab);
}

void SoundTabButton::setChosen(bool chosen)
{
    m_chosen = chosen;
    AccessibleControl::setChosen(this, chosen);
    update();
}

QSize SoundTabButton::sizeHint() const
{
    const QFontMetricsF fm(tabFont());
    return {int(std::ceil(11 + 6 + fm.horizontalAdvance(text()) + 24)), int(std::ceil(fm.height() + 14))};
}

QPainterPath SoundTabButton::outline() const
{
    return Shapes::continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9);
}

void SoundTabButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_chosen ? QColor(Qt::white) : mixed(Palette::textMuted(), Palette::textSecondary(), hoverAmount());
    const QFontMetricsF fm(tabFont());
    const qreal textWidth = fm.horizontalAdvance(text());
    const qreal total = 11 + 6 + textWidth;
    qreal x = (width() - total) / 2;
    const qreal cy = height() / 2.0;
    IconMap::paint(p, QRectF(x, cy - 5.5, 11, 11), m_symbol, color);
    x += 11 + 6;
    p.setFont(tabFont());
    p.setPen(color);
    p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    paintFocusRing(p);
}

SoundBar::SoundBar(AmbientSoundService &ambient, TickSoundService &ticks, std::function<void()> openAmbientSettings,
                   std::function<void()> openTickSettings, QWidget *parent)
    : QWidget(parent)
    , m_ambient(ambient)
    , m_ticks(ticks)
{
    setObjectName(QStringLiteral("soundBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // 1. The tabs on their strip, the pill behind the chosen one.
    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("soundTabs"));
    m_strip->setFixedWidth(kMaxWidth);
    m_strip->installEventFilter(this);
    auto *tabs = new QHBoxLayout(m_strip);
    tabs->setContentsMargins(kStripPadding, kStripPadding, kStripPadding, kStripPadding);
    tabs->setSpacing(0);
    for (const auto &[tab, symbol] : {std::pair{SoundTab::ambient, "waveform"}, std::pair{SoundTab::tick, "clock"}}) {
        auto *button = new SoundTabButton(tab, QString::fromLatin1(symbol), m_strip);
        button->setObjectName(tab == SoundTab::ambient ? QStringLiteral("ambientTab") : QStringLiteral("tickTab"));
        connect(button, &QAbstractButton::clicked, this, [this, tab] { setSelectedSoundTab(tab); });
        tabs->addWidget(button);
        m_tabs.append(button);
    }
    m_pillSpring = new SpringAnimation(kPillSpring, this);
    connect(m_pillSpring, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_pill = v.toReal();
        m_strip->update();
    });
    column->addWidget(m_strip, 0, Qt::AlignHCenter);

    // 2. The volume of the shown tab's service.
    auto *volume = new QWidget(this);
    volume->setObjectName(QStringLiteral("volumeRow"));
    volume->setMaximumWidth(kMaxWidth);
    auto *volumeRow = new QHBoxLayout(volume);
    volumeRow->setContentsMargins(6, 0, 6, 0);
    volumeRow->setSpacing(8);
    auto *speaker = new QLabel(volume);
    speaker->setPixmap(IconMap::pixmap(QStringLiteral("speaker.wave.2.fill"), QSize(9, 9), Palette::brand(),
                                       devicePixelRatioF()));
    volumeRow->addWidget(speaker);
    m_volumeValue = new QWidget(volume);
    m_volumeValue->setObjectName(QStringLiteral("soundVolumeValue"));
    auto *valueRow = new QHBoxLayout(m_volumeValue);
    valueRow->setContentsMargins(0, 0, 0, 0);
    valueRow->setSpacing(8);
    m_slider = new VolumeSlider(m_volumeValue);
    m_slider->setObjectName(QStringLiteral("soundVolume"));
    valueRow->addWidget(m_slider, 1);
    m_percent = new QLabel(m_volumeValue);
    m_percent->setObjectName(QStringLiteral("soundVolumePercent"));
    m_percent->setFont(appFont(10, QFont::Bold, FontDesign::monospaced));
    setTextColor(m_percent, Palette::brand());
    m_percent->setFixedWidth(28);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valueRow->addWidget(m_percent);
    volumeRow->addWidget(m_volumeValue, 1);
    m_volumeGhost = new QLabel(volume);
    m_volumeGhost->setObjectName(QStringLiteral("soundVolumeGhost"));
    m_volumeGhost->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_volumeGhost->hide();
    CardTransition::Look faded;
    faded.opacity = 0;
    m_volumeIn = new CardTransition(m_volumeValue, kVolumeFadeMs, Motion::easeInOut(), faded, faded);
    m_volumeOut = new CardTransition(m_volumeGhost, kVolumeFadeMs, Motion::easeInOut(), faded, faded);
    connect(m_slider, &VolumeSlider::volumeEdited, this, [this](double v) {
        if (m_tab == SoundTab::tick)
            m_ticks.setVolume(v);
        else
            m_ambient.setVolume(v);
    });
    column->addWidget(volume, 0, Qt::AlignHCenter);
    volume->setFixedWidth(kMaxWidth);

    // 3. The tiles of the shown tab.
    // Both rows in one place: while they trade places both are drawn.
    m_rows = new QWidget(this);
    m_rows->setObjectName(QStringLiteral("soundTileRows"));
    m_rows->setMaximumWidth(kMaxWidth);
    auto *rowsGrid = new QGridLayout(m_rows);
    rowsGrid->setContentsMargins(0, 0, 0, 0);
    int pageCount = 0;
    auto makeRow = [&, this](QList<SoundTile *> &tiles, SoundTile *&more, int count, std::function<void()> open) {
        auto *page = new QWidget(m_rows);
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(2, 4, 2, 4);
        row->setSpacing(12);
        row->addStretch(1);
        for (int i = 0; i < count; ++i) {
            auto *tile = new SoundTile(SoundTile::Size::small, page);
            row->addWidget(tile);
            tiles.append(tile);
        }
        more = new SoundTile(SoundTile::Size::small, page);
        // It opens a sheet: a button, never checked.
        more->setCheckable(false);
        AccessibleControl::setRole(more, QAccessible::Button);
        if (open)
            connect(more, &QAbstractButton::clicked, this, std::move(open));
        row->addWidget(more);
        row->addStretch(1);
        rowsGrid->addWidget(page, 0, 0);
        CardTransition::Look away;
        away.opacity = 0;
        m_pageMotion[pageCount] = new CardTransition(page, kRowsSpring, away, away);
        m_pages[pageCount++] = page;
    };
    makeRow(m_ambientTiles, m_moreAmbient, kAmbientTiles, std::move(openAmbientSettings));
    m_moreAmbient->setObjectName(QStringLiteral("moreAmbientButton"));
    // Only the "more" tile eases its hover tint in and out, on the tiles' spring.
    m_moreAmbient->setHoverSpring(kHoverSpring);
    makeRow(m_tickTiles, m_moreTick, int(SoundChoice::tickTypes().size()), std::move(openTickSettings));
    m_moreTick->setObjectName(QStringLiteral("moreTickButton"));
    for (int i = 0; i < m_ambientTiles.size(); ++i) {
        connect(m_ambientTiles[i], &QAbstractButton::clicked, this, [this, i] {
            if (i < m_ambient.sounds().size())
                m_ambient.toggleSound(m_ambient.sounds().at(i));
        });
    }
    for (int i = 0; i < m_tickTiles.size(); ++i) {
        const TickSoundType type = SoundChoice::tickTypes().at(i);
        m_tickTiles[i]->setObjectName(QStringLiteral("tickTile_") + tick_sound_type::rawValue(type));
        connect(m_tickTiles[i], &QAbstractButton::clicked, this, [this, type] { SoundChoice::tapTick(m_ticks, type); });
    }
    column->addWidget(m_rows, 0, Qt::AlignHCenter);

    connect(&m_ambient, &AmbientSoundService::soundsChanged, this, &SoundBar::refreshAmbient);
    connect(&m_ambient, &AmbientSoundService::selectedSoundIDChanged, this, &SoundBar::refreshAmbient);
    connect(&m_ambient, &AmbientSoundService::isPlayingChanged, this, &SoundBar::refreshAmbient);
    connect(&m_ambient, &AmbientSoundService::volumeChanged, this, &SoundBar::refreshVolume);
    connect(&m_ticks, &TickSoundService::selectedTypeChanged, this, &SoundBar::refreshTicks);
    connect(&m_ticks, &TickSoundService::isEnabledChanged, this, &SoundBar::refreshTicks);
    connect(&m_ticks, &TickSoundService::volumeChanged, this, &SoundBar::refreshVolume);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &SoundBar::retranslate);
    retranslate();
    setSelectedSoundTab(SoundTab::ambient);
}

void SoundBar::setSelectedSoundTab(SoundTab tab)
{
    const bool changed = tab != m_tab;
    m_tab = tab;
    for (SoundTabButton *b : std::as_const(m_tabs))
        b->setChosen(b->tab() == tab);
    const qreal target = tab == SoundTab::ambient ? 0.0 : 1.0;
    if (changed)
        m_pillSpring->springTo(m_pill, target);
    // An instant spring ends at once (and says nothing when it ends where the last
    // one did).
    if (m_pillSpring->state() != QAbstractAnimation::Running)
        m_pill = target;
    m_strip->update();
    if (changed) {
        switchRows(tab == SoundTab::ambient ? SoundTab::tick : SoundTab::ambient, tab);
        // What the slider showed fades out over the other service's volume fading in.
        if (m_volumeValue->isVisible() && !Motion::instant()) {
            m_volumeGhost->setPixmap(m_volumeValue->grab());
            m_volumeGhost->setGeometry(m_volumeValue->geometry());
            m_volumeGhost->raise();
            m_volumeGhost->show();
            m_volumeOut->leave();
            m_volumeIn->enter();
        }
    } else {
        m_pageMotion[0]->setShown(tab == SoundTab::ambient);
        m_pageMotion[1]->setShown(tab == SoundTab::tick);
    }
    refreshVolume();
}

void SoundBar::switchRows(SoundTab from, SoundTab to)
{
    const int out = from == SoundTab::ambient ? 0 : 1;
    const int in = 1 - out;
    // A whole row's width away: the ambient row comes from the leading edge and
    // leaves to the trailing one, the tick row comes from the trailing edge and
    // leaves to the leading one (mirrored in a right-to-left layout).
    const qreal travel = m_rows->width() > 0 ? m_rows->width() : kMaxWidth;
    const qreal leading = layoutDirection() == Qt::RightToLeft ? travel : -travel;
    for (int i : {0, 1}) {
        CardTransition::Look from;
        from.opacity = 0;
        from.translation = QPointF(i == 0 ? leading : -leading, 0);
        CardTransition::Look to = from;
        to.translation = -from.translation;
        m_pageMotion[i]->setInsertion(from);
        m_pageMotion[i]->setRemoval(to);
    }
    m_pageMotion[out]->leave();
    m_pages[in]->raise();
    m_pageMotion[in]->enter();
}

QString SoundBar::percentText() const
{
    return m_percent->text();
}

void SoundBar::refreshVolume()
{
    const double v = m_tab == SoundTab::tick ? m_ticks.volume() : m_ambient.volume();
    m_slider->setVolume(v);
    m_percent->setText(VolumeSlider::percentText(v));
    AccessibleControl::setName(m_slider, localized(QStringLiteral("a11y_volume")) + QStringLiteral(", ")
                                             + localized(m_tab == SoundTab::tick ? VR_KEY("tick_sounds_title")
                                                                                 : VR_KEY("ambiances")));
}

void SoundBar::refreshAmbient()
{
    const QList<AmbientSound> &sounds = m_ambient.sounds();
    for (int i = 0; i < m_ambientTiles.size(); ++i) {
        SoundTile *tile = m_ambientTiles[i];
        tile->setVisible(i < sounds.size());
        if (i >= sounds.size())
            continue;
        const SoundTile::Look look = SoundChoice::ambientLook(m_ambient, sounds[i], SoundTile::Size::small);
        tile->setLook(look);
        tile->setObjectName(QStringLiteral("ambientTile_") + sounds[i].id);
        tile->setAccessibleName(look.missing ? localizedArgs(QStringLiteral("a11y_sound_missing"), look.caption)
                                             : look.caption);
    }
}

void SoundBar::refreshTicks()
{
    for (int i = 0; i < m_tickTiles.size(); ++i)
        m_tickTiles[i]->setLook(SoundChoice::tickLook(m_ticks, SoundChoice::tickTypes().at(i)));
}

void SoundBar::retranslate()
{
    m_tabs[0]->setText(localized(QStringLiteral("ambiances")));
    m_tabs[1]->setText(localized(QStringLiteral("tick_sounds_title")));
    m_moreAmbient->setLook(SoundChoice::moreLook());
    m_moreAmbient->setToolTip(localized(QStringLiteral("ambient_settings")));
    m_moreAmbient->setAccessibleName(localized(QStringLiteral("ambient_settings")));
    m_moreTick->setLook(SoundChoice::moreLook());
    m_moreTick->setToolTip(localized(QStringLiteral("tick_sound_settings_more")));
    m_moreTick->setAccessibleName(localized(QStringLiteral("tick_sound_settings_more")));
    refreshAmbient();
    refreshTicks();
    refreshVolume();
}

bool SoundBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_strip && event->type() == QEvent::Paint)
        paintStrip(m_strip);
    return QWidget::eventFilter(watched, event);
}

void SoundBar::paintStrip(QWidget *strip)
{
    QPainter p(strip);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(strip->rect());
    const QPainterPath shape = Shapes::continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12);
    p.fillPath(shape, Palette::bgElevated());
    p.setPen(QPen(Palette::borderSubtle(), 1));
    p.drawPath(shape);
    if (m_tabs.size() < 2)
        return;
    const QRectF first = m_tabs[0]->geometry();
    const QRectF second = m_tabs[1]->geometry();
    const QRectF pill(first.left() + (second.left() - first.left()) * m_pill, first.top(),
                      first.width() + (second.width() - first.width()) * m_pill, first.height());
    // Its shadow: brand below the pill, soft.
    for (int i = 3; i >= 1; --i)
        p.fillPath(Shapes::continuousRoundedRect(pill.translated(0, 2).adjusted(-i, -i + 1, i, i), 9 + i),
                   withAlpha(Palette::brand(), 0.45 / 6));
    QLinearGradient fill(pill.topLeft(), pill.bottomRight());
    fill.setColorAt(0, Palette::brand());
    fill.setColorAt(1, Palette::brandDark());
    p.fillPath(Shapes::continuousRoundedRect(pill, 9), fill);
}

} // namespace vr
