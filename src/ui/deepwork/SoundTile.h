#pragma once

#include "ui/deepwork/DeepWorkButton.h"

#include <QColor>
#include <QSlider>

namespace vr {

class SoundDisc;
class SpringAnimation;

// One tile of the sound choices: a disc with a symbol (and, for a sound without a
// file, a small download badge) over a caption. The small tile is the sound bar's
// (a 44 disc, 72 wide), the large one the sheets' (a 56 disc that glows while
// selected, as wide as its grid column, a second caption line when given). The
// owner sets what it shows; a tile is checked while selected (for assistive
// technology, which reads the caption as its name).
class SoundTile final : public DeepWorkButton
{
    Q_OBJECT
public:
    enum class Size { small, large };

    struct Look
    {
        QString symbol;
        QString caption;
        QString detail; // the large tile's second line (upper case), none when empty
        bool selected = false;
        bool missing = false; // no file: the download badge, the dimmed symbol
        bool symbolBold = false;
        QColor captionColor; // default: textPrimary selected, else textSecondary
        QColor symbolColor;  // default: by selected and missing
    };

    explicit SoundTile(Size size, QWidget *parent = nullptr);

    Size size() const { return m_size; }
    const Look &look() const { return m_look; }
    void setLook(const Look &look);
    bool isSelected() const { return m_look.selected; }
    // How selected the small tile looks now (0 to 1): its colours follow a change of
    // selection on a spring.
    qreal selectionAmount() const { return m_selection; }
    QColor discFill() const;
    QColor symbolColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QPainterPath outline() const override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal discSide() const;
    QRectF discRect() const;

    Size m_size;
    Look m_look;
    SoundDisc *m_disc = nullptr;
    SpringAnimation *m_selectSpring = nullptr;
    qreal m_selection = 0;
};

// A slider over a volume from 0 to 1, drawn in the brand colour, in steps of a
// thousandth (arrows move a hundredth).
class VolumeSlider final : public QSlider
{
    Q_OBJECT
public:
    static constexpr int kSteps = 1000;

    explicit VolumeSlider(QWidget *parent = nullptr);

    double volume() const { return double(value()) / kSteps; }
    // Shows volume without emitting volumeEdited.
    void setVolume(double volume);

    // The whole percentage of a volume: its hundredths, truncated, once the error of
    // the decimal fraction is forgiven (0.57 is 57, 0.999 is 99, 0.004 is 0).
    static int percent(double volume);
    // percent() followed by the per-cent sign.
    static QString percentText(double volume);

Q_SIGNALS:
    // The user moved the slider.
    void volumeEdited(double volume);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vr
