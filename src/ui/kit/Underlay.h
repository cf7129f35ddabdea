#pragma once

#include <QPointer>
#include <QWidget>

namespace vr {

// A widget drawn just beneath another one of the same parent (its subject), over the
// subject's rectangle and an area around it: a shadow or a glow that reaches beyond
// the subject without changing its size or place in a layout. It follows the
// subject's place, size, visibility and stacking, lets every click and hover
// through, and is destroyed with the subject.
class Underlay : public QWidget
{
    Q_OBJECT
public:
    explicit Underlay(QWidget *subject);

    QWidget *subject() const { return m_subject; }

protected:
    // The area to cover, in the parent's coordinates, for the subject's geometry.
    virtual QRect areaFor(const QRect &subjectGeometry) const = 0;
    // Whether there is anything to draw (it shows only then, and with the subject).
    virtual bool hasContent() const = 0;
    // Something areaFor() or hasContent() depends on changed.
    void follow();
    // Where the subject's top-left corner lies in this widget.
    QPoint subjectOffset() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeBeneath();

    QPointer<QWidget> m_subject;
};

} // namespace vr
