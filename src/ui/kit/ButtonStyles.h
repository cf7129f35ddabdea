#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;


namespace vr {

class SpringAnimation;

// What a kit button shows: a title and, optionally, a system symbol before it.
struct ButtonLabel
{
    QString text;
    QString symbol;
};

// The filled brand button: semibold 14 white on the brand gradient, inset 16 x 9,
// capsule-shaped, 96 % while pressed, with a brand shadow below.
struct PrimaryButtonStyle final
{
    static QFont font();
    static QSize sizeFor(const ButtonLabel &label);
    // pressed: 0 at rest, 1 pressed (in between while springing).
    static qreal scaleFor(qreal pressed);
    static void paint(QPainter &painter, const QRectF &rect, const ButtonLabel &label,
                      qreal pressed);
};

// The filled button of a destructive action (delete): the primary button's shape,
// type and press, filled with the error colour, with a shadow of that colour below.
struct DestructiveButtonStyle final
{
    static QSize sizeFor(const ButtonLabel &label);
    static void paint(QPainter &painter, const QRectF &rect, const ButtonLabel &label,
                      qreal pressed);
};

// The quiet outlined button: medium 13 in textSecondary, inset 14 x 7, on a rounded
// rectangle of radius 8 filled with white at 4 % (8 % pressed) and a subtle border;
// 97 % while pressed. No shadow.
struct GhostButtonStyle final
{
    static QFont font();
    static QSize sizeFor(const ButtonLabel &label);
    static qreal scaleFor(qreal pressed);
    static qreal fillOpacityFor(qreal pressed);
    static void paint(QPainter &painter, const QRectF &rect, const ButtonLabel &label,
                      qreal pressed);
};

// A push button drawn by a kit style. Pressing and releasing spring the drawing
// (response 0.2 s, damping 0.6); the button's size in a layout never changes.
class KitButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol NOTIFY symbolChanged)
public:
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);

    // 0 at rest, 1 fully pressed; springs past the ends while it settles.
    qreal pressAmount() const { return m_press; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void symbolChanged();

protected:
    // How a kind of button measures and draws itself: its style's functions.
    struct Style
    {
        QSize (*sizeFor)(const ButtonLabel &label);
        void (*paint)(QPainter &painter, const QRectF &rect, const ButtonLabel &label, qreal pressed);
    };

    KitButton(const QString &text, QWidget *parent, Style style);
    void paintEvent(QPaintEvent *event) override;

private:
    ButtonLabel label() const { return {text(), m_symbol}; }
    void animatePress(bool down);

    const Style m_style;
    QString m_symbol;
    qreal m_press = 0;
    SpringAnimation *m_pressAnimation = nullptr;
};

class PrimaryButton final : public KitButton
{
    Q_OBJECT
public:
    explicit PrimaryButton(const QString &text = {}, QWidget *parent = nullptr);
};

class DestructiveButton final : public KitButton
{
    Q_OBJECT
public:
    explicit DestructiveButton(const QString &text = {}, QWidget *parent = nullptr);
};

class GhostButton final : public KitButton
{
    Q_OBJECT
public:
    explicit GhostButton(const QString &text = {}, QWidget *parent = nullptr);
};

} // namespace vr
