#include "ui/kit/SheetRoom.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vr {

namespace {

// The scroll area a sheet too high for its screen shows its content in: no frame,
// the sheet's colour through it, a vertical scroll bar only when there is more than
// shows; the content (body) as wide as the area.
QWidget *scrollingBody(QDialog *sheet, QWidget *body)
{
    auto *scroll = new QScrollArea(sheet);
    scroll->setObjectName(QStringLiteral("sheetScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    body->setObjectName(QStringLiteral("sheetBody"));
    scroll->setWidget(body);
    // The sheet's own painting shows through (the scroll area fills the content in).
    body->setAutoFillBackground(false);
    // Under what the sheet places over its content itself.
    scroll->lower();
    auto *frame = new QVBoxLayout(sheet);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(scroll);
    return body;
}

// Brings a sheet, once shown and framed, wholly within its screen's free area: the
// dialog's own placement counts the frame's top but not its bottom edge.
class Placement final : public QObject
{
public:
    explicit Placement(QDialog *sheet)
        : QObject(sheet)
        , m_sheet(sheet)
    {
        sheet->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_sheet && event->type() == QEvent::Show)
            QTimer::singleShot(0, this, &Placement::place);
        return false;
    }

private:
    void place()
    {
        QScreen *screen = m_sheet->screen();
        if (!screen || !m_sheet->isVisible())
            return;
        const QRect area = screen->availableGeometry();
        const QRect framed = m_sheet->frameGeometry();
        if (area.contains(framed))
            return;
        m_sheet->move(std::clamp(framed.left(), area.left(), std::max(area.left(), area.right() - framed.width() + 1)),
                      std::clamp(framed.top(), area.top(), std::max(area.top(), area.bottom() - framed.height() + 1)));
    }

    QDialog *m_sheet;
};

} // namespace

namespace SheetRoom {

QSize fitted(const QSize &design, const QSize &available, const QSize &frame)
{
    const QSize inside = (available - frame).expandedTo(QSize(0, 0));
    return design.boundedTo(inside);
}

QSize room(const QWidget *parent)
{
    const QWidget *window = parent ? parent->window() : nullptr;
    QScreen *screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The frame is known once the window manager has framed the window.
    const QSize frame =
        window && window->isVisible() ? window->frameGeometry().size() - window->geometry().size() : QSize(0, 0);
    return fitted(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), screen->availableGeometry().size(), frame);
}

void fit(QDialog *sheet, const QSize &design)
{
    const QSize size = fitted(design, room(sheet->parentWidget()), QSize(0, 0));
    sheet->setFixedSize(size);
    new Placement(sheet);
    if (size.height() >= design.height() || !sheet->layout())
        return;
    // Moving the widgets to the scroll area's content drops the focus they hold and
    // puts them last in the Tab order, one after another: both are put back.
    QList<QWidget *> order;
    for (QWidget *w = sheet->nextInFocusChain(); w && w != sheet; w = w->nextInFocusChain())
        order << w;
    QPointer<QWidget> focused = sheet->focusWidget();
    auto *body = new QWidget;
    // Takes the layout off the sheet, and the widgets it lays out with it.
    body->setLayout(sheet->layout());
    scrollingBody(sheet, body);
    for (qsizetype i = 1; i < order.size(); ++i)
        if (order.at(i - 1)->window() == sheet && order.at(i)->window() == sheet)
            QWidget::setTabOrder(order.at(i - 1), order.at(i));
    if (focused && focused->window() == sheet)
        focused->setFocus(Qt::OtherFocusReason);
}

QWidget *prepare(QDialog *sheet, const QSize &design)
{
    const QSize size = fitted(design, room(sheet->parentWidget()), QSize(0, 0));
    sheet->setFixedSize(size);
    new Placement(sheet);
    return size.height() < design.height() ? scrollingBody(sheet, new QWidget) : static_cast<QWidget *>(sheet);
}

} // namespace SheetRoom

} // namespace vr
