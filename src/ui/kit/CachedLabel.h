#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>

namespace vr {

// A QLabel that paints its text from a picture kept until the text, the size, the
// font, the palette or the style change. QLabel lays its text out again on every
// repaint; a label beneath something that animates (the mini timer's breathing
// glow, the rising bubbles of the deep work screen) is repainted many times a
// second while it shows the same words. A label that shows a picture or lets its
// text be selected or its links be followed paints as a plain QLabel.
class CachedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CachedLabel(QWidget *parent = nullptr);
    explicit CachedLabel(const QString &text, QWidget *parent = nullptr);

    // How many times the picture was drawn anew (for tests).
    int draws() const { return m_draws; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool cacheable() const;
    bool pictureCurrent() const;
    void drawPicture();

    // What else of QLabel's own settings changes where the text goes.
    struct Layout
    {
        Qt::Alignment alignment;
        bool wordWrap = false;
        int margin = 0;
        int indent = -1;
        Qt::TextFormat format = Qt::AutoText;
        Qt::TextInteractionFlags interaction;
        bool operator==(const Layout &) const = default;
    };

    Layout layoutNow() const;

    QPixmap m_picture;
    QString m_text; // the text the picture shows
    Layout m_layout;
    bool m_drawPosted = false;
    bool m_valid = false;
    bool m_rendering = false;
    int m_draws = 0;
};

} // namespace vr
