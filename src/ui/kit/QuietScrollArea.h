#pragma once

#include <QScrollArea>

namespace vr {

// The scroll area of the design: no frame, no scroll bars, a clear background (the
// content and what lies behind show through), content as wide (or as high) as the
// area. A horizontal one also scrolls with the ordinary vertical wheel, which is the
// only one most mice have. A control of the content that takes the keyboard focus
// is scrolled into view.
class QuietScrollArea final : public QScrollArea
{
    Q_OBJECT
public:
    // The room kept around a control scrolled into view, for its focus ring.
    static constexpr int kFocusMargin = 8;

    // Gives a control the keyboard focus where it stands: no area, this one or any
    // other following the focus, scrolls it into view. For a focus handed on by the
    // program rather than asked for (a list whose focused item left it gives the
    // focus to the item taking its place), so that nothing the pointer is on moves.
    static void focusInPlace(QWidget *control);
    // Whether such a focus change is under way; areas that follow the focus leave it.
    static bool isFocusingInPlace();

    explicit QuietScrollArea(Qt::Orientation orientation = Qt::Vertical, QWidget *parent = nullptr);
    ~QuietScrollArea() override;

    Qt::Orientation orientation() const { return m_orientation; }

    // A horizontal area whose content runs past an edge shows it there: the content
    // fades into background under a small chevron, so a strip cut at the edge
    // reads as one that goes on. Off unless asked for.
    void setEdgeCues(const QColor &background);
    // Whether the cue at the leading (start) or trailing (end) edge shows now.
    bool showsEdgeCue(Qt::Edge edge) const;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class EdgeCue;
    void showWhole(QWidget *control);
    void placeEdgeCues();

    Qt::Orientation m_orientation;
    QMetaObject::Connection m_followFocus;
    EdgeCue *m_startCue = nullptr;
    EdgeCue *m_endCue = nullptr;
};

} // namespace vr
