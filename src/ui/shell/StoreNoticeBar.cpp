#include "ui/shell/StoreNoticeBar.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "core/Preferences.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/ParagraphText.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vr {

namespace {

constexpr int kIconSide = 16;

} // namespace

// One notice: a warning symbol, the text (wrapped) and a button that hides it, on a
// card tinted with its colour.
class StoreNoticeBar::Notice final : public QWidget
{
public:
    Notice(const QString &objectName, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(objectName);
        setAttribute(Qt::WA_TranslucentBackground);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12 + kIconSide + 10, 10, 8, 10);
        row->setSpacing(10);
        m_text = new ParagraphText(appFont(13, QFont::Medium), Palette::textPrimary(), 2, this);
        m_text->setObjectName(QStringLiteral("noticeText"));
        row->addWidget(m_text, 1, Qt::AlignTop);
        m_hide = new SymbolButton(QStringLiteral("xmark"), 11, Palette::textSecondary(), QSize(24, 24), this);
        m_hide->setObjectName(QStringLiteral("hideNoticeButton"));
        m_hide->setFocusPolicy(Qt::StrongFocus);
        m_hide->installEventFilter(this);
        m_hide->setCursor(Qt::PointingHandCursor);
        row->addWidget(m_hide, 0, Qt::AlignTop);
        hide();
    }

    SymbolButton *hideButton() const { return m_hide; }
    QString text() const { return isHidden() ? QString() : m_text->text(); }

    void present(const QString &text, const QColor &tint)
    {
        m_tint = tint;
        m_text->setText(text);
        m_text->setAccessibleName(text);
        m_hide->setAccessibleName(localized(QStringLiteral("hide_notice_button")));
        m_hide->setToolTip(m_hide->accessibleName());
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = Shapes::continuousRoundedRect(card, 10);
        p.fillPath(shape, withAlpha(m_tint, 0.12));
        p.setPen(QPen(withAlpha(m_tint, 0.45), 1));
        p.drawPath(shape);
        IconMap::paint(p, QRectF(12, 10 + (QFontMetricsF(m_text->font()).height() - kIconSide) / 2.0, kIconSide, kIconSide),
                       QStringLiteral("exclamationmark.triangle.fill"), m_tint);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Return presses the button like Space does.
        if (watched == m_hide && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_hide->click();
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    ParagraphText *m_text = nullptr;
    SymbolButton *m_hide = nullptr;
    QColor m_tint;
};

StoreNoticeBar::StoreNoticeBar(ModelContext &context, QWidget *parent, const Preferences *preferences)
    : QWidget(parent)
    , m_context(&context)
    , m_preferencesSetAside(preferences ? preferences->setAsidePath() : QString())
    , m_preferencesTooLarge(preferences && preferences->setAsideReason() == Preferences::SetAsideReason::tooLarge)
{
    setObjectName(QStringLiteral("storeNoticeBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 0);
    column->setSpacing(8);
    m_saveNotice = new Notice(QStringLiteral("saveNotice"), this);
    m_resetNotice = new Notice(QStringLiteral("resetNotice"), this);
    m_keptNotice = new Notice(QStringLiteral("keptNotice"), this);
    column->addWidget(m_saveNotice);
    column->addWidget(m_resetNotice);
    column->addWidget(m_keptNotice);
    m_preferencesNotice = new Notice(QStringLiteral("preferencesNotice"), this);
    column->addWidget(m_preferencesNotice);

    connect(m_saveNotice->hideButton(), &QAbstractButton::clicked, this, [this] {
        if (m_context)
            m_hiddenProblem = m_context->saveProblem();
        refresh();
    });
    connect(m_resetNotice->hideButton(), &QAbstractButton::clicked, this, [this] {
        m_resetHidden = true;
        refresh();
    });
    connect(m_keptNotice->hideButton(), &QAbstractButton::clicked, this, [this] {
        m_keptHidden = true;
        refresh();
    });
    connect(m_preferencesNotice->hideButton(), &QAbstractButton::clicked, this, [this] {
        m_preferencesHidden = true;
        refresh();
    });
    connect(&context, &ModelContext::saveProblemChanged, this, &StoreNoticeBar::refresh);
    connect(&context, &ModelContext::keptAsFoundChanged, this, [this] {
        m_keptHidden = false;
        refresh();
    });
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &StoreNoticeBar::refresh);
    refresh();
}

StoreNoticeBar::~StoreNoticeBar() = default;

QString StoreNoticeBar::saveProblemText(const ModelContext::SaveProblem &problem)
{
    if (problem.damaged)
        return localized(QStringLiteral("store_damaged_notice"));
    return localizedArgs(QStringLiteral("store_save_failed_notice"), localized(problem.causeKey));
}

QString StoreNoticeBar::resetText(const QStringList &setAside)
{
    // The store's own copy, not its companions.
    QString copy = setAside.value(0);
    for (const QString &path : setAside) {
        if (path.endsWith(QLatin1String(".sqlite")))
            copy = path;
    }
    return localizedArgs(QStringLiteral("store_reset_notice"), copy);
}

QString StoreNoticeBar::keptText(const QString &kept)
{
    return localizedArgs(QStringLiteral("store_kept_original_notice"), kept);
}

QString StoreNoticeBar::preferencesText(const QString &setAside, bool tooLarge)
{
    return localizedArgs(tooLarge ? VR_KEY("preferences_too_large_notice") : VR_KEY("preferences_set_aside_notice"),
                         setAside);
}

QString StoreNoticeBar::saveNoticeText() const
{
    return m_saveNotice->text();
}

QString StoreNoticeBar::resetNoticeText() const
{
    return m_resetNotice->text();
}

QString StoreNoticeBar::keptNoticeText() const
{
    return m_keptNotice->text();
}

QString StoreNoticeBar::preferencesNoticeText() const
{
    return m_preferencesNotice->text();
}

void StoreNoticeBar::refresh()
{
    const std::optional<ModelContext::SaveProblem> problem = m_context ? m_context->saveProblem() : std::nullopt;
    if (!problem)
        m_hiddenProblem.reset();
    const bool hidden = problem && m_hiddenProblem && m_hiddenProblem->causeKey == problem->causeKey
                        && m_hiddenProblem->damaged == problem->damaged;
    if (problem && !hidden)
        m_saveNotice->present(saveProblemText(*problem), problem->damaged ? Palette::error() : Palette::warning());
    else
        m_saveNotice->hide();

    const QStringList setAside = m_context ? m_context->setAsideAtOpen() : QStringList();
    if (!setAside.isEmpty() && !m_resetHidden)
        m_resetNotice->present(resetText(setAside), Palette::warning());
    else
        m_resetNotice->hide();
    const QString kept = m_context ? m_context->keptAsFound() : QString();
    if (!kept.isEmpty() && !m_keptHidden)
        m_keptNotice->present(keptText(kept), Palette::warning());
    else
        m_keptNotice->hide();
    if (!m_preferencesSetAside.isEmpty() && !m_preferencesHidden)
        m_preferencesNotice->present(preferencesText(m_preferencesSetAside, m_preferencesTooLarge), Palette::warning());
    else
        m_preferencesNotice->hide();
    setVisible(!m_saveNotice->isHidden() || !m_resetNotice->isHidden() || !m_keptNotice->isHidden()
               || !m_preferencesNotice->isHidden());
}

} // namespace vr
