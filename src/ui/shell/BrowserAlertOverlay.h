#pragma once

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

class QVariantAnimation;

namespace vr {

class BrowserAlertModel;
class SpringAnimation;

// The content of the blocked-site alert: a red border around the whole screen and,
// in the centre, a card with a pulsing shield, the title, the domain in a pill and a
// hint. The domain comes from a web page: it is drawn as plain text, on one line,
// elided to the pill's width.
class BrowserAlertOverlay final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBorderWidth = 8;
    static constexpr int kShadowMargin = 60;

    explicit BrowserAlertOverlay(BrowserAlertModel &model, QWidget *parent = nullptr);

    // What the overlay paints: the border band and the card with its shadow. A window
    // without a compositor is masked to it (the rest would paint black).
    QRegion paintedRegion() const;
    QRectF cardRect() const;
    // The domain as the pill shows it.
    QString shownDomain() const;

    // The shield symbol of the card, size logical pixels at the given pixel ratio,
    // filled with a vertical gradient from the error colour (top) to 70 % of it (bottom).
    static QImage shieldImage(const QSize &size, qreal devicePixelRatio = 1.0);

    // Starts the entrance and the pulse (the first time the view is shown).
    void appear();
    bool hasAppeared() const { return m_appeared; }

Q_SIGNALS:
    // The card's size changed (new domain width): the window re-masks.
    void layoutChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QSizeF cardSize() const;
    QString domainText() const;

    QPointer<BrowserAlertModel> m_model;
    bool m_appeared = false;
    qreal m_entrance = 0; // 0 → 1, spring
    qreal m_pulse = 0;    // 0 → 1, repeating
    SpringAnimation *m_entranceAnimation = nullptr;
    QVariantAnimation *m_pulseAnimation = nullptr;
};

} // namespace vr
