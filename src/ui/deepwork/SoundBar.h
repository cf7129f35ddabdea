#pragma once

#include "core/AmbientSound.h"
#include "services/TickSoundType.h"
#include "ui/deepwork/SoundTile.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

namespace vr {

class AmbientSoundService;
class CardTransition;
class SpringAnimation;
class TickSoundService;

// The sound bar's two tabs.
enum class SoundTab { ambient, tick };

// What the ambient and tick tiles of the bar and of the sheets share: which tile
// is selected, what it shows, and what a tap on it does.
namespace SoundChoice {

// A sound is selected while it is the service's selected sound and plays.
bool isAmbientSelected(const AmbientSoundService &service, const AmbientSound &sound);
// A tick type is selected while it is the chosen type and ticks are on.
bool isTickSelected(const TickSoundService &service, TickSoundType type);

// The four tick types in their order, and each one's symbol and caption key.
const QList<TickSoundType> &tickTypes();
QString tickSymbol(TickSoundType type);
QString tickCaptionKey(TickSoundType type);

// A tap on a tick tile: the chosen type switches ticks off or on; another type is
// chosen and switches them on; then one tick sounds when ticks are on (choosing or
// switching on is heard, switching off is silent).
void tapTick(TickSoundService &service, TickSoundType type);

// The looks of the tiles, in the interface language.
SoundTile::Look ambientLook(const AmbientSoundService &service, const AmbientSound &sound, SoundTile::Size size);
SoundTile::Look tickLook(const TickSoundService &service, TickSoundType type);
// The "more" tile.
SoundTile::Look moreLook();

} // namespace SoundChoice

// One tab of the strip: a symbol and a label, white on the sliding pill while
// chosen, muted otherwise.
class SoundTabButton final : public DeepWorkButton
{
    Q_OBJECT
public:
    SoundTabButton(SoundTab tab, const QString &symbol, QWidget *parent = nullptr);
    SoundTab tab() const { return m_tab; }
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }

    QSize sizeHint() const override;

protected:
    QPainterPath outline() const override;
    void paintEvent(QPaintEvent *event) override;

private:
    SoundTab m_tab;
    QString m_symbol;
    bool m_chosen = false;
};

// The sound bar of the session setup: the tabs "ambiances" and "tick_sounds_title"
// with a pill that slides to the chosen one, the volume of the shown tab's service,
// and the tiles: the first four ambient sounds and "more" (the ambient sound sheet),
// or the four tick types and "more" (the tick sound sheet). Everything it shows
// lives in the two sound services, which keep it.
class SoundBar final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 440;
    static constexpr int kAmbientTiles = 4;

    SoundBar(AmbientSoundService &ambient, TickSoundService &ticks, std::function<void()> openAmbientSettings,
             std::function<void()> openTickSettings, QWidget *parent = nullptr);

    SoundTab selectedSoundTab() const { return m_tab; }
    void setSelectedSoundTab(SoundTab tab);

    QList<SoundTabButton *> tabs() const { return m_tabs; }
    VolumeSlider *volumeSlider() const { return m_slider; }
    QString percentText() const;
    QList<SoundTile *> ambientTiles() const { return m_ambientTiles; }
    QList<SoundTile *> tickTiles() const { return m_tickTiles; }
    SoundTile *moreAmbientTile() const { return m_moreAmbient; }
    SoundTile *moreTickTile() const { return m_moreTick; }
    // The tile row of each tab (the ambient one first) and the slider with its
    // percentage, which change with the tab.
    QWidget *tileRow(SoundTab tab) const { return m_pages[tab == SoundTab::ambient ? 0 : 1]; }
    QWidget *volumeValue() const { return m_volumeValue; }
    // Where the pill is drawn now, in the strip.
    qreal pillPosition() const { return m_pill; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshAmbient();
    void refreshTicks();
    void refreshVolume();
    void retranslate();
    void paintStrip(QWidget *strip);
    void switchRows(SoundTab from, SoundTab to);

    AmbientSoundService &m_ambient;
    TickSoundService &m_ticks;
    SoundTab m_tab = SoundTab::ambient;
    QWidget *m_strip = nullptr;
    QList<SoundTabButton *> m_tabs;
    qreal m_pill = 0; // 0 on the first tab, 1 on the second
    SpringAnimation *m_pillSpring = nullptr;
    VolumeSlider *m_slider = nullptr;
    QLabel *m_percent = nullptr;
    QWidget *m_volumeValue = nullptr;
    QLabel *m_volumeGhost = nullptr; // the other tab's volume fading out
    CardTransition *m_volumeIn = nullptr;
    CardTransition *m_volumeOut = nullptr;
    QWidget *m_rows = nullptr;
    QWidget *m_pages[2] = {nullptr, nullptr};
    CardTransition *m_pageMotion[2] = {nullptr, nullptr};
    QList<SoundTile *> m_ambientTiles;
    QList<SoundTile *> m_tickTiles;
    SoundTile *m_moreAmbient = nullptr;
    SoundTile *m_moreTick = nullptr;
};

} // namespace vr
