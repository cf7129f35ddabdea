// Every component of the kit in its states, on one dark window.
//   kit-gallery               shows the window
//   kit-gallery --grab FILE   renders it offscreen into FILE (PNG) and quits
#include "core/Clock.h"
#include "core/Localizer.h"
#include "core/Palette.h"
#include "core/Preferences.h"
#include "ui/kit/AgendaCalendarPopover.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ButtonStyles.h"
#include "ui/kit/GlassMorphism.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Label.h"
#include "ui/kit/MacTextEditor.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/ModernDateTimePicker.h"
#include "ui/kit/PillBadge.h"
#include "ui/kit/ScoreBadge.h"
#include "ui/kit/VoskenLogo.h"
#include "ui/kit/VoskenSectionHeader.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

using namespace vr;

namespace {

QLabel *caption(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setFont(appFont(10, QFont::Medium));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Palette::textMuted());
    label->setPalette(p);
    return label;
}

// A cell: the component above a caption saying which state it shows.
// Shadows and glows reach beyond a widget; its parent must leave them room (margin).
QWidget *cell(QWidget *component, const QString &text, int margin = 6)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(6);
    layout->addWidget(component, 0, Qt::AlignHCenter | Qt::AlignBottom);
    layout->addWidget(caption(text), 0, Qt::AlignHCenter);
    return box;
}

class IconGrid final : public QWidget
{
public:
    IconGrid()
    {
        m_symbols = IconMap::symbols();
        m_symbols << QStringLiteral("no.such.symbol");
        setMinimumSize(sizeHint());
    }
    QSize sizeHint() const override
    {
        const int rows = int(std::ceil(double(m_symbols.size()) / kColumns));
        return {kColumns * kCell, rows * kCell};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colors[] = {Palette::textPrimary(), Palette::brandLight(),
                                 Palette::accentCyan(), Palette::warning()};
        for (int i = 0; i < m_symbols.size(); ++i) {
            const int x = (i % kColumns) * kCell;
            const int y = (i / kColumns) * kCell;
            const QRectF box(x + 2, y + 2, kCell - 4, kCell - 4);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 8));
            p.drawRoundedRect(box, 6, 6);
            IconMap::paint(p, QRectF(x + (kCell - 20) / 2.0, y + 8, 20, 20), m_symbols[i],
                           colors[(i / kColumns) % 4]);
            p.setFont(appFont(7));
            p.setPen(Palette::textMuted());
            p.drawText(QRectF(x + 2, y + 31, kCell - 4, 12), Qt::AlignCenter,
                       p.fontMetrics().elidedText(m_symbols[i], Qt::ElideMiddle, kCell - 6));
        }
    }

private:
    static constexpr int kColumns = 16;
    static constexpr int kCell = 58;
    QStringList m_symbols;
};

QWidget *row(const QList<QWidget *> &widgets)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    for (QWidget *w : widgets)
        layout->addWidget(w, 0, Qt::AlignBottom);
    layout->addStretch();
    return box;
}

void press(KitButton *button)
{
    button->setDown(true);
    Q_EMIT button->pressed();
}

QWidget *buildGallery()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("kitGallery"));
    window->setWindowTitle(QStringLiteral("Vosken Rarar — kit gallery"));
    window->setAutoFillBackground(true);
    auto *outer = new QHBoxLayout(window);
    outer->setContentsMargins(24, 20, 24, 24);
    outer->setSpacing(28);

    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    auto *right = new QVBoxLayout;
    right->setSpacing(10);
    outer->addLayout(left, 0);
    outer->addLayout(right, 1);

    // Buttons.
    left->addWidget(new VoskenSectionHeader(VR_KEY("validate_label")));
    {
        auto *primary = new PrimaryButton(localized(QStringLiteral("validate_label")));
        auto *primaryIcon = new PrimaryButton(QStringLiteral("Start session"));
        primaryIcon->setSymbol(QStringLiteral("play.fill"));
        auto *primaryPressed = new PrimaryButton(QStringLiteral("Pressed"));
        press(primaryPressed);
        auto *primaryDisabled = new PrimaryButton(QStringLiteral("Disabled"));
        primaryDisabled->setEnabled(false);
        left->addWidget(row({cell(primary, QStringLiteral("primary")),
                             cell(primaryIcon, QStringLiteral("with symbol")),
                             cell(primaryPressed, QStringLiteral("pressed 96 %")),
                             cell(primaryDisabled, QStringLiteral("disabled (same look)"))}));
        auto *ghost = new GhostButton(localized(QStringLiteral("cancel_button")));
        auto *ghostIcon = new GhostButton(QStringLiteral("Roadmap"));
        ghostIcon->setSymbol(QStringLiteral("safari"));
        auto *ghostPressed = new GhostButton(QStringLiteral("Pressed"));
        press(ghostPressed);
        auto *ghostSymbolOnly = new GhostButton;
        ghostSymbolOnly->setSymbol(QStringLiteral("ellipsis"));
        left->addWidget(row({cell(ghost, QStringLiteral("ghost")),
                             cell(ghostIcon, QStringLiteral("with symbol")),
                             cell(ghostPressed, QStringLiteral("pressed 97 %, 8 % fill")),
                             cell(ghostSymbolOnly, QStringLiteral("symbol only"))}));
    }

    // Badges.
    left->addWidget(new VoskenSectionHeader(VR_KEY("planned")));
    left->addWidget(row({cell(new PillBadge(QStringLiteral("WORK"), Palette::brand()), QStringLiteral("brand")),
                         cell(new PillBadge(QStringLiteral("BREAK"), Palette::success()), QStringLiteral("success")),
                         cell(new PillBadge(QStringLiteral("REARMING"), Palette::accentCyan()), QStringLiteral("cyan")),
                         cell(new PillBadge(QStringLiteral("late_key"), Palette::warning()), QStringLiteral("key shown as is")),
                         cell(new PillBadge(QStringLiteral("3"), Palette::error()), QStringLiteral("error"))}));
    {
        QList<QWidget *> scores;
        const double values[] = {0, 5.99, 6, 7.25, 8, 10, 10.01, -0.5,
                                 std::numeric_limits<double>::quiet_NaN()};
        for (double v : values)
            scores << cell(new ScoreBadge(v, 44), QString::number(v));
        left->addWidget(row(scores));
    }

    // Logo and glow.
    left->addWidget(new VoskenSectionHeader(VR_KEY("daily_agenda")));
    {
        auto *small = new VoskenLogo(28);
        auto *medium = new VoskenLogo(44);
        auto *large = new VoskenLogo(64);
        auto *glowing = new VoskenLogo(64);
        GlowEffect::apply(glowing, Palette::brand(), 20, true);
        auto *steady = new ScoreBadge(8.4, 64);
        GlowEffect::apply(steady, Palette::success(), 14, false);
        auto *glowButton = new PrimaryButton(QStringLiteral("Glow"));
        GlowEffect::apply(glowButton, Palette::accentCyan(), 12, false);
        left->addWidget(row({cell(small, QStringLiteral("logo 28"), 14), cell(medium, QStringLiteral("logo 44"), 20),
                             cell(large, QStringLiteral("logo 64"), 38),
                             cell(glowing, QStringLiteral("pulsing glow (bright end)"), 46),
                             cell(steady, QStringLiteral("steady glow"), 24),
                             cell(glowButton, QStringLiteral("glow + shadow"), 20)}));
    }

    // Glass cards with inputs.
    left->addWidget(new VoskenSectionHeader(VR_KEY("all_projects")));
    {
        auto *card = new GlassCard(16, Palette::borderSubtle());
        card->setMinimumSize(300, 150);
        auto *layout = new QVBoxLayout(card);
        layout->setContentsMargins(16, 14, 16, 14);
        layout->setSpacing(8);
        auto *label = new Label(VR_KEY("planned"), QStringLiteral("calendar"));
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, Palette::textSecondary());
        label->setPalette(lp);
        label->setFont(appFont(12, QFont::Medium));
        layout->addWidget(label);
        auto *empty = new MacTextField(QStringLiteral("Add a task…"), appFont(14));
        layout->addWidget(empty);
        auto *filled = new MacTextField(QStringLiteral("Title"), appFont(15, QFont::DemiBold));
        filled->setText(QStringLiteral("Write the quarterly report"));
        layout->addWidget(filled);
        auto *editor = new MacTextEditor(QStringLiteral("Notes"), appFont(13));
        editor->setPlainText(QStringLiteral("Two lines of notes\nin the plain-text editor."));
        editor->setFixedHeight(40);
        layout->addWidget(editor);

        auto *brandCard = new GlassCard(12, Palette::borderBrand());
        brandCard->setMinimumSize(180, 150);
        auto *inner = new QVBoxLayout(brandCard);
        inner->setContentsMargins(14, 14, 14, 14);
        auto *title = new QLabel(QStringLiteral("Glass, brand border"));
        title->setFont(appFont(13, QFont::DemiBold));
        inner->addWidget(title);
        inner->addWidget(caption(QStringLiteral("radius 12, borderBrand")));
        inner->addStretch();
        left->addWidget(row({card, brandCard}));
    }
    left->addStretch();

    // Calendar and date picker, over a few tasks around today.
    {
        auto *column = new QVBoxLayout;
        column->setSpacing(10);
        outer->insertLayout(1, column, 0);
        column->addWidget(new VoskenSectionHeader(VR_KEY("daily_agenda")));
        const QDateTime now = Clock::system().now();
        const QDate today = now.date();
        auto day = [&](int offset, int hour = 10) {
            return std::optional<QDateTime>(QDateTime(today.addDays(offset), QTime(hour, 0)));
        };
        const QList<CalendarTask> tasks = {
            {QStringLiteral("To Do"), day(-3), day(-3)},        // overdue and late: overdue fill
            {QStringLiteral("To Do"), day(-5), std::nullopt},   // late fill
            {QStringLiteral("Done"), day(-6), day(-6)},         // dots, no fill
            {QStringLiteral("To Do"), day(2), std::nullopt},    // planned dot
            {QStringLiteral("To Do"), std::nullopt, day(4)},    // deadline dot
            {QStringLiteral("To Do"), day(-40), std::nullopt},  // marks the previous month
        };
        static QDateTime agendaDate = QDateTime(today.addDays(6), QTime(0, 0));
        auto *calendar = new AgendaCalendarPopover(
            {[] { return agendaDate; }, [](const QDateTime &d) { agendaDate = d; }}, true,
            Clock::system());
        calendar->setTaskSource([tasks] { return tasks; });
        calendar->setFixedSize(calendar->sizeHint());
        column->addWidget(calendar);
        column->addWidget(caption(QStringLiteral("agenda popover: card, marker, fills, dots, selection")));

        static QDateTime pickerDate = now;
        auto *picker = new ModernDateTimePicker(
            {[] { return pickerDate; }, [](const QDateTime &d) { pickerDate = d; }},
            [](const QDateTime &) {}, Clock::system());
        picker->calendar()->setTaskSource([tasks] { return tasks; });
        column->addWidget(picker);
        column->addWidget(caption(QStringLiteral("date picker")));
        column->addStretch();
    }

    right->addWidget(new VoskenSectionHeader(VR_KEY("check_for_updates")));
    right->addWidget(new IconGrid);
    {
        // Our own drawings, large, to judge their lines.
        auto *strip = new QWidget;
        auto *layout = new QHBoxLayout(strip);
        layout->setContentsMargins(0, 8, 0, 0);
        layout->setSpacing(10);
        const QStringList own = {"brain", "brain.head.profile", "metronome", "ferry.fill",
                                 "waveform.path", "star.slash", "app.badge.checkmark",
                                 "app.badge.checkmark.fill", "calendar.badge.exclamationmark",
                                 "clock.badge.xmark", "folder.badge.questionmark"};
        for (const QString &symbol : own) {
            auto *icon = new QLabel;
            icon->setPixmap(IconMap::pixmap(symbol, QSize(44, 44), Palette::textPrimary()));
            layout->addWidget(cell(icon, symbol.section(QLatin1Char('.'), 0, 1)));
        }
        layout->addStretch();
        right->addWidget(strip);
    }
    right->addStretch();
    return window;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QString grabPath;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--grab")); i >= 0 && i + 1 < args.size())
        grabPath = args.at(i + 1);

    QTemporaryDir dir;
    Preferences preferences(dir.filePath(QStringLiteral("preferences.json")));
    preferences.setAppLanguage(QStringLiteral("fr"));
    Localizer::instance().install(&preferences);
    applyAppStyle(app);

    QWidget *gallery = buildGallery();
    gallery->resize(gallery->sizeHint());
    gallery->show();
    if (grabPath.isEmpty())
        return app.exec();

    // Let layouts settle and the effects paint once before grabbing.
    QTimer::singleShot(300, &app, [&] {
        const bool saved = gallery->grab().save(grabPath);
        std::printf("%s %s\n", saved ? "grabbed" : "could not write", qPrintable(grabPath));
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
