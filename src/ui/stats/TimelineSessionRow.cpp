#include "ui/stats/TimelineSessionRow.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/stats/SessionRowParts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vr {

namespace {

constexpr int kColumn = 36;
constexpr int kPadding = 12;
constexpr qreal kDot = 10;

// The dot, glowing in brand, and the line down to the next step.
class TimelineColumn final : public QWidget
{
public:
    TimelineColumn(bool isLast, QWidget *parent)
        : QWidget(parent)
        , m_isLast(isLast)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedWidth(kColumn);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

    QSize sizeHint() const override { return {kColumn, int(kDot) + 2 * kPadding}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal top = m_isLast ? (height() - kDot) / 2 : kPadding;
        const QRectF dot((width() - kDot) / 2, top, kDot, kDot);
        if (!m_isLast) {
            const qreal bottom = height() - kPadding;
            if (bottom > dot.bottom())
                p.fillRect(QRectF(width() / 2.0 - 0.5, dot.bottom(), 1, bottom - dot.bottom()), QColor(255, 255, 255, 20));
        }
        for (int ring = 4; ring >= 1; --ring) {
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(Palette::brand(), 0.6 * 0.18 * (5 - ring) / 4.0));
            p.drawEllipse(dot.adjusted(-ring, -ring, ring, ring));
        }
        p.setBrush(Palette::brandGradient(dot));
        p.drawEllipse(dot);
    }

private:
    const bool m_isLast;
};

} // namespace

TimelineSessionRow::TimelineSessionRow(const SessionRecord &session, bool isLast, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_isLast(isLast)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new TimelineColumn(isLast, this));

    auto *content = new QHBoxLayout;
    content->setContentsMargins(0, kPadding, 16, kPadding);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(SessionRowParts::label(timeText(), appFont(13, QFont::DemiBold), Palette::textPrimary(), this));
    texts->addWidget(SessionRowParts::label(taskText(), appFont(11), Palette::textMuted(), this));
    content->addLayout(texts, 1);
    content->addSpacing(8);
    SessionRowParts::addTrailing(content, session, this);
    row->addLayout(content, 1);
    setAccessibleName(timeText() + QStringLiteral(", ") + taskText());
}

QString TimelineSessionRow::timeText() const
{
    return SessionRowParts::startTimeText(m_session);
}

QString TimelineSessionRow::taskText() const
{
    return m_session.taskTitle ? *m_session.taskTitle : localized(QStringLiteral("free_session"));
}

} // namespace vr
