#include "ui/agenda/HorizontalDatePicker.h"

#include "core/HistoryFigures.h"
#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/Shapes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace vr {

namespace {

QString withoutStops(QString text)
{
    return text.remove(QLatin1Char('.'));
}


} // namespace

DateCard::DateCard(const QDate &date, bool isToday, QWidget *parent)
    : QAbstractButton(parent)
    , m_date(date)
    , m_isToday(isToday)
{
    setObjectName(QStringLiteral("dateCard"));
    setCursor(Qt::PointingHandCursor);
    // The strip makes one card at a time a Tab stop; a click focuses any.
    setFocusPolicy(Qt::ClickFocus);
    setProperty("focusRingRadius", 14);
    setFixedSize(54, 74);
    AccessibleControl::setRole(this, QAccessible::RadioButton);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &DateCard::retranslate);
    retranslate();
}

QString DateCard::weekdayLine(const QDate &date, bool isToday)
{
    Localizer &l = Localizer::instance();
    const QLocale locale = l.appLocale();
    if (isToday)
        return locale.toUpper(l.text(QStringLiteral("today_short")));
    return locale.toUpper(withoutStops(l.formatDate(date.startOfDay(), Localizer::WeekdayWidth::abbreviated,
                                                    std::nullopt, std::nullopt, std::nullopt)));
}

QString DateCard::dayLine(const QDate &date)
{
    return Localizer::instance().formatDate(date.startOfDay(), std::nullopt, Localizer::DayForm::defaultDigits,
                                            std::nullopt, std::nullopt);
}

QString DateCard::monthLine(const QDate &date)
{
    Localizer &l = Localizer::instance();
    return HistoryFigures::capitalized(withoutStops(l.formatDate(date.startOfDay(), std::nullopt, std::nullopt,
                                                      Localizer::MonthForm::abbreviated, std::nullopt)),
                            l.appLocale());
}

void DateCard::setDate(const QDate &date, bool isToday)
{
    if (date == m_date && isToday == m_isToday)
        return;
    m_date = date;
    m_isToday = isToday;
    retranslate();
}

void DateCard::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    AccessibleControl::setChosen(this, selected);
    update();
}

void DateCard::retranslate()
{
    Localizer &l = Localizer::instance();
    const QString full = l.formatDate(m_date.startOfDay(), Localizer::WeekdayWidth::wide,
                                      Localizer::DayForm::defaultDigits, Localizer::MonthForm::wide, std::nullopt);
    AccessibleControl::setName(this, m_isToday ? l.text(QStringLiteral("today")) + QStringLiteral(", ") + full : full);
    update();
}

void DateCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The chosen card is drawn 5 % larger around its centre.
    if (m_selected) {
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(1.05, 1.05);
        p.translate(-width() / 2.0, -height() / 2.0);
    }
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QPainterPath shape = Shapes::continuousRoundedRect(area, 14);
    if (m_selected) {
        p.fillPath(shape.translated(0, 2), withAlpha(Palette::brand(), 0.25));
        p.fillPath(shape, Palette::brandGradient(area));
    } else {
        p.fillPath(shape, withAlpha(Qt::white, 0.04));
        p.setPen(QPen(m_isToday ? withAlpha(Palette::brand(), 0.3) : withAlpha(Qt::white, 0.05), 1));
        p.drawPath(shape);
    }
    const QFont weekdayFont = appFont(10, QFont::Bold);
    const QFont dayFont = appFont(18, QFont::Bold);
    const QFont monthFont = appFont(10, QFont::Medium, FontDesign::standard);
    const qreal h1 = QFontMetricsF(weekdayFont).height();
    const qreal h2 = QFontMetricsF(dayFont).height();
    const qreal h3 = QFontMetricsF(monthFont).height();
    qreal y = area.center().y() - (h1 + h2 + h3 + 8) / 2;
    p.setFont(weekdayFont);
    p.setPen(m_selected ? withAlpha(Qt::white, 0.8) : Palette::textMuted());
    p.drawText(QRectF(area.left(), y, area.width(), h1), Qt::AlignCenter, weekdayLine(m_date, m_isToday));
    y += h1 + 4;
    p.setFont(dayFont);
    p.setPen(m_selected ? QColor(Qt::white) : Palette::textPrimary());
    p.drawText(QRectF(area.left(), y, area.width(), h2), Qt::AlignCenter, dayLine(m_date));
    y += h2 + 4;
    p.setFont(monthFont);
    p.setPen(m_selected ? withAlpha(Qt::white, 0.6) : Palette::textMuted());
    p.drawText(QRectF(area.left(), y, area.width(), h3), Qt::AlignCenter, monthLine(m_date));
}

QList<QDate> HorizontalDatePicker::datesFrom(const QDate &today)
{
    QList<QDate> dates;
    for (int offset = 0; offset < kDays; ++offset) {
        const QDate date = today.addDays(offset);
        if (date.isValid())
            dates.append(date);
    }
    return dates;
}

HorizontalDatePicker::HorizontalDatePicker(const DateBinding &selectedDate, const QDate &today, QWidget *parent)
    : QWidget(parent)
    , m_selectedDate(selectedDate)
    , m_today(today)
{
    setObjectName(QStringLiteral("horizontalDatePicker"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QuietScrollArea(Qt::Horizontal, this);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(28, 8, 28, 8);
    layout->setSpacing(12);
    for (const QDate &date : datesFrom(today)) {
        auto *card = new DateCard(date, date == today, row);
        // The card's day as it is at the click: the strip moves on at midnight.
        connect(card, &QAbstractButton::clicked, this, [this, card] {
            if (m_selectedDate.isValid())
                m_selectedDate.set(card->date().startOfDay());
            refresh();
        });
        card->installEventFilter(this);
        layout->addWidget(card);
        m_cards.append(card);
    }
    layout->addStretch(1);
    m_scroll->setWidget(row);
    setFixedHeight(74 + 16);
    outer->addWidget(m_scroll);
    refresh();
}

void HorizontalDatePicker::setToday(const QDate &today)
{
    if (!today.isValid() || today == m_today)
        return;
    m_today = today;
    const QList<QDate> dates = datesFrom(today);
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        DateCard *card = m_cards.at(i);
        card->setVisible(i < dates.size());
        if (i < dates.size())
            card->setDate(dates.at(i), dates.at(i) == today);
    }
    refresh();
    if (m_scrolledOnce)
        QTimer::singleShot(0, this, &HorizontalDatePicker::scrollToSelected);
}

void HorizontalDatePicker::refresh()
{
    const QDate selected = m_selectedDate.isValid() ? m_selectedDate.get().date() : QDate();
    for (DateCard *card : std::as_const(m_cards))
        card->setSelected(card->date() == selected);
    // While the keyboard is in the strip the Tab stop is where it is.
    if (!keyboardHolds())
        resetTabStop();
}

void HorizontalDatePicker::resetTabStop()
{
    // Tab comes back to the chosen day; with none in the strip, to the card last left.
    for (DateCard *card : std::as_const(m_cards)) {
        if (card->isSelected()) {
            setTabStop(card);
            return;
        }
    }
    if (!m_tabStop)
        setTabStop(m_cards.value(0));
}

bool HorizontalDatePicker::keyboardHolds() const
{
    for (const DateCard *card : m_cards)
        if (card->hasFocus())
            return true;
    return false;
}

void HorizontalDatePicker::setTabStop(DateCard *card)
{
    if (card == m_tabStop)
        return;
    if (m_tabStop)
        m_tabStop->setFocusPolicy(Qt::ClickFocus);
    m_tabStop = card;
    if (m_tabStop)
        m_tabStop->setFocusPolicy(Qt::StrongFocus);
}

bool HorizontalDatePicker::eventFilter(QObject *watched, QEvent *event)
{
    auto *card = qobject_cast<DateCard *>(watched);
    const qsizetype index = card ? m_cards.indexOf(card) : -1;
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        setTabStop(card);
    } else if (event->type() == QEvent::FocusOut) {
        // The keyboard has moved on by now (or the window lost it).
        if (!keyboardHolds())
            resetTabStop();
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return QWidget::eventFilter(watched, event);
        qsizetype to = -1;
        switch (key->key()) {
        case Qt::Key_Left:
            to = std::max<qsizetype>(0, index - 1);
            break;
        case Qt::Key_Right:
            to = std::min<qsizetype>(m_cards.size() - 1, index + 1);
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = m_cards.size() - 1;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // As Space does (the application's keyboard handling may have pressed
            // it already).
            if (!key->isAutoRepeat())
                card->click();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // A button would hand the keyboard to the next control, out of the strip.
            return true;
        default:
            return QWidget::eventFilter(watched, event);
        }
        // The scroll area brings the card the keyboard lands on into view.
        m_cards.at(to)->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HorizontalDatePicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_scrolledOnce)
        return;
    m_scrolledOnce = true;
    // On the next turn, once the strip has its width.
    QTimer::singleShot(0, this, &HorizontalDatePicker::scrollToSelected);
}

void HorizontalDatePicker::scrollToSelected()
{
    const QDate selected = m_selectedDate.isValid() ? m_selectedDate.get().date() : QDate();
    for (DateCard *card : std::as_const(m_cards)) {
        if (card->date() != selected)
            continue;
        const int centre = card->geometry().center().x();
        QScrollBar *bar = m_scroll->horizontalScrollBar();
        bar->setValue(centre - m_scroll->viewport()->width() / 2);
        return;
    }
}

} // namespace vr
