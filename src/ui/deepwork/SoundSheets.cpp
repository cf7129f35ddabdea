#include "ui/deepwork/SoundSheets.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "services/AmbientSoundService.h"
#include "services/TickSoundService.h"
#include "ui/deepwork/SoundBar.h"
#include "ui/deepwork/SoundTile.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SheetRoom.h"
#include "ui/kit/SymbolButton.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace vr {

namespace {

QWidget *rule(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, Palette::borderSubtle());
    line->setPalette(p);
    return line;
}

QLabel *textLabel(const QFont &font, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setFont(font);
    setTextColor(l, color);
    return l;
}

// A scroll area that shows its content on the sheet's own background.
QScrollArea *verticalScroll(QWidget *content, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a Tab stop of its own: the content scrolls to the tile the keyboard is on.
    area->setFocusPolicy(Qt::NoFocus);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    area->setWidget(content);
    return area;
}

QFont chipFont()
{
    return appFont(12, QFont::DemiBold, FontDesign::rounded);
}

} // namespace

SoundSheet::SoundSheet(const QSize &size, const QString &titleKey, const QString &subtitleKey, QWidget *parent)
    : QDialog(parent)
    , m_titleKey(titleKey)
    , m_subtitleKey(subtitleKey)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::bgSurface());
    setPalette(pal);

    // At its size, or as high as the screen it opens on holds, its content scrolling.
    auto *column = new QVBoxLayout(SheetRoom::prepare(this, size));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 24, 24, 24);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    m_title = textLabel(appFont(18, QFont::Bold, FontDesign::rounded), Palette::textPrimary(), this);
    m_title->setObjectName(QStringLiteral("sheetTitle"));
    m_subtitle = textLabel(appFont(12, QFont::Normal, FontDesign::standard), Palette::textMuted(), this);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles);
    header->addStretch(1);
    m_close = new SymbolButton(QStringLiteral("xmark.circle.fill"), 24, Palette::textMuted(), QSize(24, 24), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setFocusPolicy(Qt::StrongFocus);
    m_close->setCircularHitArea(true);
    m_close->setProperty("focusRingRadius", -1);
    AccessibleControl::setNameKey(m_close, VR_KEY("a11y_close"));
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(rule(this));
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    column->addLayout(m_body, 1);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &SoundSheet::retranslate);
}

QWidget *SoundSheet::makeVolumeBlock(QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setObjectName(QStringLiteral("volumeBlock"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(12);
    auto *row = new QHBoxLayout;
    auto *speaker = new QLabel(block);
    speaker->setPixmap(IconMap::pixmap(QStringLiteral("speaker.wave.2.fill"), QSize(14, 14), Palette::textMuted(),
                                       devicePixelRatioF()));
    row->addWidget(speaker);
    m_volumeLabel = textLabel(appFont(13, QFont::DemiBold, FontDesign::standard), Palette::textPrimary(), block);
    row->addWidget(m_volumeLabel);
    row->addStretch(1);
    m_percent = textLabel(appFont(12, QFont::Bold, FontDesign::monospaced), Palette::brand(), block);
    m_percent->setObjectName(QStringLiteral("volumePercent"));
    row->addWidget(m_percent);
    column->addLayout(row);
    m_slider = new VolumeSlider(block);
    m_slider->setObjectName(QStringLiteral("volumeSlider"));
    column->addWidget(m_slider);
    return block;
}

void SoundSheet::showVolume(double volume)
{
    m_slider->setVolume(volume);
    m_percent->setText(VolumeSlider::percentText(volume));
}

QString SoundSheet::percentText() const
{
    return m_percent ? m_percent->text() : QString();
}

void SoundSheet::retranslate()
{
    m_title->setText(localized(m_titleKey));
    m_subtitle->setText(localized(m_subtitleKey));
    m_close->setText(localized(QStringLiteral("a11y_close")));
    setWindowTitle(m_title->text());
    if (m_volumeLabel) {
        m_volumeLabel->setText(localized(QStringLiteral("global_volume")));
        m_slider->setAccessibleName(m_volumeLabel->text());
    }
}

TickSoundSettingsSheet::TickSoundSettingsSheet(TickSoundService &ticks, QWidget *parent)
    : SoundSheet(kSize, VR_KEY("tick_sound_settings_title"), VR_KEY("tick_sound_settings_subtitle"), parent)
    , m_ticks(ticks)
{
    setObjectName(QStringLiteral("tickSoundSettingsSheet"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    column->addWidget(makeVolumeBlock(content));
    connect(volumeSlider(), &VolumeSlider::volumeEdited, this, [this](double v) { m_ticks.setVolume(v); });
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(16);
    grid->setHorizontalSpacing(4); // room for the longest names on four tiles
    const QList<TickSoundType> &types = SoundChoice::tickTypes();
    for (int i = 0; i < types.size(); ++i) {
        const TickSoundType type = types[i];
        auto *tile = new SoundTile(SoundTile::Size::large, content);
        tile->setObjectName(QStringLiteral("tickTile_") + tick_sound_type::rawValue(type));
        connect(tile, &QAbstractButton::clicked, this, [this, type] { SoundChoice::tapTick(m_ticks, type); });
        grid->addWidget(tile, 0, i);
        grid->setColumnStretch(i, 1);
        m_tiles.append(tile);
    }
    column->addLayout(grid);
    column->addStretch(1);
    body()->addWidget(verticalScroll(content, this));

    connect(&m_ticks, &TickSoundService::selectedTypeChanged, this, &TickSoundSettingsSheet::refresh);
    connect(&m_ticks, &TickSoundService::isEnabledChanged, this, &TickSoundSettingsSheet::refresh);
    connect(&m_ticks, &TickSoundService::volumeChanged, this, &TickSoundSettingsSheet::refresh);
    retranslate();
}

void TickSoundSettingsSheet::retranslate()
{
    SoundSheet::retranslate();
    refresh();
}

void TickSoundSettingsSheet::refresh()
{
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setLook(SoundChoice::tickLook(m_ticks, SoundChoice::tickTypes().at(i)));
    showVolume(m_ticks.volume());
}

CategoryFilterChip::CategoryFilterChip(QWidget *parent)
    : DeepWorkButton(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProperty("focusRingRadius", -1);
    AccessibleControl::setRole(this, QAccessible::RadioButton);
}

void CategoryFilterChip::setSelected(bool selected)
{
    m_selected = selected;
    AccessibleControl::setChosen(this, selected);
    update();
}

QSize CategoryFilterChip::sizeHint() const
{
    const QFontMetricsF fm(chipFont());
    return {int(std::ceil(fm.horizontalAdvance(text()) + 28)), int(std::ceil(fm.height() + 14))};
}

QPainterPath CategoryFilterChip::outline() const
{
    return Shapes::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void CategoryFilterChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath capsule = Shapes::capsule(box.adjusted(0.5, 0.5, -0.5, -0.5));
    if (m_selected) {
        p.fillPath(capsule, Palette::brandGradient(box));
    } else {
        p.fillPath(capsule, withAlpha(Qt::white, 0.05 + 0.03 * hoverAmount()));
        p.setPen(QPen(Palette::borderSubtle(), 1));
        p.drawPath(capsule);
    }
    p.setFont(chipFont());
    p.setPen(m_selected ? QColor(Qt::white) : Palette::textMuted());
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
}

const QList<AmbientSettingsSheet::Category> &AmbientSettingsSheet::categories()
{
    static const QList<Category> order = {Category::nature, Category::focus, Category::noise};
    return order;
}

QList<AmbientSettingsSheet::Section> AmbientSettingsSheet::sectionsShown(std::optional<Category> filter,
                                                                         const QList<AmbientSound> &sounds)
{
    const QList<Category> wanted = filter ? QList<Category>{*filter} : categories();
    QList<Section> sections;
    for (const Category c : wanted) {
        QList<AmbientSound> group;
        for (const AmbientSound &s : sounds) {
            if (s.category == c)
                group.append(s);
        }
        if (!group.isEmpty())
            sections.append({c, group});
    }
    return sections;
}

AmbientSettingsSheet::AmbientSettingsSheet(AmbientSoundService &ambient, QWidget *parent)
    : SoundSheet(kSize, VR_KEY("ambient_sound_title"), VR_KEY("ambient_sound_subtitle"), parent)
    , m_ambient(ambient)
{
    setObjectName(QStringLiteral("ambientSettingsSheet"));
    // The chips.
    auto *chipRow = new QWidget;
    auto *chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(24, 14, 24, 14);
    chips->setSpacing(8);
    for (int i = 0; i <= categories().size(); ++i) {
        auto *chip = new CategoryFilterChip(chipRow);
        const std::optional<Category> filter = i == 0 ? std::nullopt : std::optional<Category>(categories()[i - 1]);
        chip->setObjectName(i == 0 ? QStringLiteral("chip_all")
                                   : QStringLiteral("chip_") + AmbientSound::rawValue(*filter));
        connect(chip, &QAbstractButton::clicked, this, [this, filter] { setSelectedFilter(filter); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch(1);
    auto *chipScroll = new QuietScrollArea(Qt::Horizontal, this);
    chipScroll->setWidget(chipRow);
    chipScroll->setFixedHeight(chipRow->sizeHint().height());
    body()->addWidget(chipScroll);
    body()->addWidget(rule(this));

    // The catalogue.
    m_catalogue = new QWidget;
    m_sectionsColumn = new QVBoxLayout(m_catalogue);
    m_sectionsColumn->setContentsMargins(24, 24, 24, 24);
    m_sectionsColumn->setSpacing(32);
    m_sectionsColumn->addWidget(makeVolumeBlock(m_catalogue));
    m_sectionsColumn->addStretch(1);
    connect(volumeSlider(), &VolumeSlider::volumeEdited, this, [this](double v) { m_ambient.setVolume(v); });
    body()->addWidget(verticalScroll(m_catalogue, this), 1);

    connect(&m_ambient, &AmbientSoundService::soundsChanged, this, &AmbientSettingsSheet::rebuild);
    connect(&m_ambient, &AmbientSoundService::selectedSoundIDChanged, this, &AmbientSettingsSheet::refreshTiles);
    connect(&m_ambient, &AmbientSoundService::isPlayingChanged, this, &AmbientSettingsSheet::refreshTiles);
    connect(&m_ambient, &AmbientSoundService::volumeChanged, this,
            [this] { showVolume(m_ambient.volume()); });
    retranslate();
}

void AmbientSettingsSheet::setSelectedFilter(std::optional<Category> filter)
{
    if (filter == m_filter && !m_sections.isEmpty())
        return;
    m_filter = filter;
    refreshChips();
    rebuild();
}

QList<AmbientSettingsSheet::Category> AmbientSettingsSheet::shownSections() const
{
    return m_sectionCategories;
}

void AmbientSettingsSheet::retranslate()
{
    SoundSheet::retranslate();
    m_chips[0]->setText(localized(QStringLiteral("category_all")));
    for (int i = 1; i < m_chips.size(); ++i)
        m_chips[i]->setText(localized(AmbientSound::categoryKey(categories()[i - 1])));
    for (CategoryFilterChip *chip : std::as_const(m_chips))
        chip->updateGeometry();
    refreshChips();
    rebuild();
    showVolume(m_ambient.volume());
}

void AmbientSettingsSheet::refreshChips()
{
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(i == 0 ? !m_filter : m_filter == categories()[i - 1]);
}

void AmbientSettingsSheet::rebuild()
{
    qDeleteAll(m_sections);
    m_sections.clear();
    m_sectionCategories.clear();
    m_tiles.clear();
    m_tileSounds.clear();
    int index = 1; // after the volume block
    for (const Section &section : sectionsShown(m_filter, m_ambient.sounds())) {
        auto *box = new QWidget(m_catalogue);
        box->setObjectName(QStringLiteral("section_") + AmbientSound::rawValue(section.first));
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        auto *header = new QHBoxLayout;
        header->setContentsMargins(0, 4, 0, 4);
        QFont titleFont = appFont(12, QFont::Bold, FontDesign::rounded);
        titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        QLabel *title = textLabel(titleFont, Palette::textMuted(), box);
        title->setText(localized(AmbientSound::categoryKey(section.first)).toUpper());
        header->addWidget(title);
        header->addStretch(1);
        header->addWidget(rule(box), 1, Qt::AlignVCenter);
        column->addLayout(header);
        auto *grid = new QGridLayout;
        grid->setVerticalSpacing(16);
        for (int c = 0; c < 3; ++c)
            grid->setColumnStretch(c, 1);
        int i = 0;
        for (const AmbientSound &sound : section.second) {
            auto *tile = new SoundTile(SoundTile::Size::large, box);
            tile->setObjectName(QStringLiteral("ambientTile_") + sound.id);
            const QString id = sound.id;
            connect(tile, &QAbstractButton::clicked, this, [this, id] {
                for (const AmbientSound &s : m_ambient.sounds()) {
                    if (s.id == id) {
                        m_ambient.toggleSound(s);
                        return;
                    }
                }
            });
            grid->addWidget(tile, i / 3, i % 3);
            m_tiles.append(tile);
            m_tileSounds.append(sound);
            ++i;
        }
        column->addLayout(grid);
        m_sectionsColumn->insertWidget(index++, box);
        m_sections.append(box);
        m_sectionCategories.append(section.first);
    }
    refreshTiles();
}

void AmbientSettingsSheet::refreshTiles()
{
    // The tiles show the catalogue as it is now (a sound's file may have appeared).
    const QList<AmbientSound> &sounds = m_ambient.sounds();
    for (int i = 0; i < m_tiles.size(); ++i) {
        AmbientSound sound = m_tileSounds[i];
        for (const AmbientSound &s : sounds) {
            if (s.id == sound.id)
                sound = s;
        }
        const SoundTile::Look look = SoundChoice::ambientLook(m_ambient, sound, SoundTile::Size::large);
        m_tiles[i]->setLook(look);
        m_tiles[i]->setAccessibleName(look.missing ? localizedArgs(QStringLiteral("a11y_sound_missing"), look.caption)
                                                   : look.caption);
    }
}

} // namespace vr
