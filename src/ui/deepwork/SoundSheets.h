#pragma once

#include "core/AmbientSound.h"
#include "ui/deepwork/DeepWorkButton.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <optional>
#include <utility>

class QGridLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vr {

class AmbientSoundService;
class SoundTile;
class SymbolButton;
class TickSoundService;
class VolumeSlider;

// What both sound sheets share: a fixed-size dark sheet with a title, a subtitle
// and a close button over a rule, then the content, and the volume block (the
// "global_volume" label, the percentage, the slider). Escape, the close button and
// the window's own close all dismiss it; closing confirms or reverts nothing.
class SoundSheet : public QDialog
{
    Q_OBJECT
public:
    VolumeSlider *volumeSlider() const { return m_slider; }
    QString percentText() const;
    SymbolButton *closeButton() const { return m_close; }

protected:
    SoundSheet(const QSize &size, const QString &titleKey, const QString &subtitleKey, QWidget *parent);
    // Where the sheet's own blocks go, under the header's rule.
    QVBoxLayout *body() const { return m_body; }
    // The volume block, made once by the sheet.
    QWidget *makeVolumeBlock(QWidget *parent);
    void showVolume(double volume);
    virtual void retranslate();

private:
    QString m_titleKey;
    QString m_subtitleKey;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_volumeLabel = nullptr;
    QLabel *m_percent = nullptr;
    SymbolButton *m_close = nullptr;
    VolumeSlider *m_slider = nullptr;
    QVBoxLayout *m_body = nullptr;
};

// The tick sound sheet: the ticks' volume and the four tick types on large tiles,
// tapped as in the sound bar.
class TickSoundSettingsSheet final : public SoundSheet
{
    Q_OBJECT
public:
    static constexpr QSize kSize{380, 340};

    explicit TickSoundSettingsSheet(TickSoundService &ticks, QWidget *parent = nullptr);

    QList<SoundTile *> tiles() const { return m_tiles; }

protected:
    void retranslate() override;

private:
    void refresh();

    TickSoundService &m_ticks;
    QList<SoundTile *> m_tiles;
};

// A chip of the ambient sheet's category row: a capsule filled with the brand
// gradient while chosen.
class CategoryFilterChip final : public DeepWorkButton
{
    Q_OBJECT
public:
    explicit CategoryFilterChip(QWidget *parent = nullptr);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QPainterPath outline() const override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
};

// The whole ambient catalogue by category (nature, focus, noise), narrowed to one
// category by a row of chips, with the ambient volume. A tile starts its sound
// looping or stops it; a sound without a file keeps its download badge and plays
// nothing.
class AmbientSettingsSheet final : public SoundSheet
{
    Q_OBJECT
public:
    using Category = AmbientSound::SoundCategory;
    using Section = std::pair<Category, QList<AmbientSound>>;
    static constexpr QSize kSize{440, 600};

    explicit AmbientSettingsSheet(AmbientSoundService &ambient, QWidget *parent = nullptr);

    // The order of the chips and of the sections: nature, focus, noise.
    static const QList<Category> &categories();
    // The sections shown for a filter (none: every category): each category of the
    // filter's list, in order, that has sounds, with its sounds in catalogue order.
    static QList<Section> sectionsShown(std::optional<Category> filter, const QList<AmbientSound> &sounds);

    std::optional<Category> selectedFilter() const { return m_filter; }
    void setSelectedFilter(std::optional<Category> filter);

    // The chips: "category_all" first, then one per category.
    QList<CategoryFilterChip *> chips() const { return m_chips; }
    // The sections on show, and their tiles.
    QList<Category> shownSections() const;
    QList<SoundTile *> tiles() const { return m_tiles; }

protected:
    void retranslate() override;

private:
    void rebuild();
    void refreshTiles();
    void refreshChips();

    AmbientSoundService &m_ambient;
    std::optional<Category> m_filter;
    QList<CategoryFilterChip *> m_chips;
    QWidget *m_catalogue = nullptr;
    QVBoxLayout *m_sectionsColumn = nullptr;
    QList<QWidget *> m_sections;
    QList<Category> m_sectionCategories;
    QList<SoundTile *> m_tiles;
    QList<AmbientSound> m_tileSounds;
    QList<QLabel *> m_sectionTitles;
};

} // namespace vr
