#include "ui/settings/FeedbackView.h"

#include "core/Palette.h"
#include "core/Localizer.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ButtonStyles.h"
#include "ui/kit/GlassMorphism.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/MacTextEditor.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/ShapeBox.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/VoskenLogo.h"
#include "ui/settings/FeedbackSubmission.h"
#include "ui/settings/SettingsParts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vr {

namespace {

QString fixed(bool french, const char *fr, const char *en)
{
    return QString::fromUtf8(french ? fr : en);
}

// One segment of the category control: the chosen one is filled with brand.
class Segment final : public QAbstractButton
{
public:
    explicit Segment(QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFont(appFont(12, QFont::DemiBold, FontDesign::standard));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        AccessibleControl::setRole(this, QAccessible::RadioButton);
    }
    QSize sizeHint() const override
    {
        return {QFontMetrics(font()).horizontalAdvance(text()) + 20, QFontMetrics(font()).height() + 10};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath path = Shapes::continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6);
        if (isChecked())
            p.fillPath(path, Palette::brand());
        if (hasFocus())
            p.strokePath(path, QPen(Palette::accentCyan(), 1.5));
        p.setPen(isChecked() ? QColor(Qt::white) : Palette::textSecondary());
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

QWidget *banner(const QString &symbol, const QColor &color, QLabel *&text)
{
    auto *box = new ShapeBox(10, withAlpha(color, 0.1), withAlpha(color, 0.2));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(8);
    row->addWidget(SettingsParts::symbol(symbol, 14, color), 0, Qt::AlignTop);
    text = SettingsParts::text({}, appFont(13, QFont::DemiBold, FontDesign::standard), color);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text, 1);
    return box;
}

} // namespace

const QList<FeedbackView::Category> &FeedbackView::categories()
{
    static const QList<Category> table = {
        {QStringLiteral("improvement"), QStringLiteral("Amélioration"), QStringLiteral("Improvement")},
        {QStringLiteral("feature"), QStringLiteral("Fonctionnalité"), QStringLiteral("Feature Request")},
        {QStringLiteral("bug"), QStringLiteral("Signalement de Bug"), QStringLiteral("Bug Report")},
    };
    return table;
}

FeedbackView::FeedbackView(Preferences &preferences, OpenUrl openUrl, QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_openUrl(openUrl ? std::move(openUrl) : OpenUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); }))
    , m_submission(new FeedbackSubmission(preferences, this))
{
    setObjectName(QStringLiteral("feedbackScreen"));
    connect(m_submission, &FeedbackSubmission::finished, this, &FeedbackView::finish);
    buildUi();
    retranslate();
    refresh();
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &FeedbackView::retranslate);
}

FeedbackView::~FeedbackView() = default;

namespace {

// A row that centres widget at its maximum width when there is room for it (the
// stretches around it give way first). Unlike centring by alignment, the layout then
// measures wrapped text at the width it is given.
QHBoxLayout *centred(QWidget *widget)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(widget, 1000);
    row->addStretch(1);
    return row;
}

} // namespace

void FeedbackView::buildUi()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::bgBase());
    setPalette(pal);
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    column->addStretch(1);

    auto *header = new QVBoxLayout;
    header->setSpacing(12);
    auto *logo = new VoskenLogo(64);
    GlowEffect::apply(logo, Palette::brand(), 30, true);
    header->addWidget(logo, 0, Qt::AlignHCenter);
    header->addSpacing(8);
    m_header = SettingsParts::text({}, appFont(28, QFont::Bold), Palette::textPrimary());
    m_header->setObjectName(QStringLiteral("feedbackTitle"));
    header->addWidget(m_header, 0, Qt::AlignHCenter);
    m_description = SettingsParts::text({}, appFont(14, QFont::Medium), Palette::textSecondary());
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setMaximumWidth(500);
    m_description->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    header->addLayout(centred(m_description));
    column->addLayout(header);

    auto *card = new GlassCard(24, Palette::borderSubtle());
    card->setObjectName(QStringLiteral("feedbackForm"));
    card->setMaximumWidth(520);
    card->setMinimumWidth(420);
    auto *form = new QVBoxLayout(card);
    form->setContentsMargins(24, 24, 24, 24);
    form->setSpacing(20);

    m_successBanner = banner(QStringLiteral("checkmark.circle.fill"), Palette::success(), m_successText);
    m_successBanner->setObjectName(QStringLiteral("successBanner"));
    form->addWidget(m_successBanner);
    m_errorBanner = banner(QStringLiteral("exclamationmark.triangle.fill"), Palette::error(), m_errorText);
    m_errorBanner->setObjectName(QStringLiteral("errorBanner"));
    form->addWidget(m_errorBanner);

    const auto caption = [](QLabel *&label) {
        label = SettingsParts::text({}, appFont(10, QFont::Bold, FontDesign::standard), Palette::textSecondary());
        return label;
    };
    const auto field = [&](QLabel *&captionLabel, QWidget *input, int inset) {
        auto *group = new QVBoxLayout;
        group->setSpacing(8);
        group->addWidget(caption(captionLabel));
        auto *box = new ShapeBox(10, withAlpha(Qt::white, 0.04), Palette::borderSubtle());
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(inset, inset, inset, inset);
        inner->addWidget(input);
        group->addWidget(box);
        form->addLayout(group);
    };

    auto *categoryGroup = new QVBoxLayout;
    categoryGroup->setSpacing(8);
    categoryGroup->addWidget(caption(m_categoryCaption));
    auto *segments = new ShapeBox(8, withAlpha(Qt::white, 0.04), Palette::borderSubtle());
    segments->setObjectName(QStringLiteral("categoryControl"));
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(2, 2, 2, 2);
    segmentRow->setSpacing(2);
    auto *group = new QButtonGroup(this);
    for (const Category &category : categories()) {
        auto *segment = new Segment;
        segment->setObjectName(QStringLiteral("categorySegment"));
        group->addButton(segment);
        connect(segment, &QAbstractButton::clicked, this, [this, id = category.id] { setCategory(id); });
        segmentRow->addWidget(segment, 1);
        m_segments << segment;
    }
    categoryGroup->addWidget(segments);
    form->addLayout(categoryGroup);

    m_titleField = new MacTextField({}, appFont(13, QFont::Normal, FontDesign::standard));
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_titleField->setBinding({[this] { return m_title; }, [this](const QString &text) { setTitle(text); }});
    field(m_titleCaption, m_titleField, 12);

    m_messageEditor = new MacTextEditor({}, appFont(13, QFont::Normal, FontDesign::standard));
    m_messageEditor->setObjectName(QStringLiteral("messageEditor"));
    m_messageEditor->setFixedHeight(120 - 16);
    m_messageEditor->setTabChangesFocus(true);
    m_messageEditor->setBinding({[this] { return m_message; }, [this](const QString &text) { setMessage(text); }});
    field(m_messageCaption, m_messageEditor, 8);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("sendingIndicator"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(28, 6);
    auto *submit = new PrimaryButton;
    submit->setObjectName(QStringLiteral("submitButton"));
    submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(submit, &QAbstractButton::clicked, this, &FeedbackView::submitFeedback);
    m_submit = submit;
    auto *roadmap = new GhostButton;
    roadmap->setObjectName(QStringLiteral("roadmapButton"));
    roadmap->setSymbol(QStringLiteral("safari"));
    connect(roadmap, &QAbstractButton::clicked, this, &FeedbackView::openRoadmap);
    m_roadmap = roadmap;
    buttons->addWidget(m_progress, 0, Qt::AlignVCenter);
    buttons->addWidget(submit, 1);
    buttons->addWidget(roadmap);
    form->addLayout(buttons);

    column->addLayout(centred(card));
    column->addStretch(2);
}

void FeedbackView::retranslate()
{
    const bool fr = FeedbackSubmission::french();
    m_header->setText(QStringLiteral("Suggestions & Bugs"));
    m_description->setText(fixed(fr,
                                 "Aidez-nous à construire l'outil de concentration idéal. Proposez des "
                                 "fonctionnalités, signalez des bugs et votez pour les suggestions existantes.",
                                 "Help us build the perfect concentration tool. Suggest features, report issues, "
                                 "and vote on community ideas."));
    m_categoryCaption->setText(fixed(fr, "CATÉGORIE", "CATEGORY"));
    m_titleCaption->setText(fixed(fr, "TITRE", "TITLE"));
    m_messageCaption->setText(QStringLiteral("DESCRIPTION"));
    m_titleField->setPlaceholderText(fixed(fr, "Ex. Ajouter un raccourci global...", "e.g. Add global shortcut..."));
    m_titleField->setAccessibleName(m_titleCaption->text());
    m_messageEditor->setAccessibleName(m_messageCaption->text());
    m_submit->setText(fixed(fr, "Soumettre ma suggestion", "Submit Suggestion"));
    m_roadmap->setText(fixed(fr, "Voir la Roadmap publique", "View Public Roadmap"));
    for (int i = 0; i < m_segments.size(); ++i) {
        const Category &category = categories().at(i);
        m_segments.at(i)->setText(fr ? category.french : category.english);
        m_segments.at(i)->updateGeometry();
    }
}

void FeedbackView::refresh()
{
    for (int i = 0; i < m_segments.size(); ++i) {
        const bool chosen = categories().at(i).id == m_category;
        m_segments.at(i)->setChecked(chosen);
        AccessibleControl::setChosen(m_segments.at(i), chosen);
    }
    m_successBanner->setVisible(m_successMessage.has_value());
    m_successText->setText(m_successMessage.value_or(QString()));
    m_errorBanner->setVisible(m_errorMessage.has_value());
    m_errorText->setText(m_errorMessage.value_or(QString()));
    m_progress->setVisible(m_isLoading);
    m_submit->setEnabled(canSubmit());
}

void FeedbackView::setTitle(const QString &title)
{
    m_title = title;
    m_titleField->refresh();
    refresh();
}

void FeedbackView::setMessage(const QString &message)
{
    m_message = message;
    m_messageEditor->refresh();
    refresh();
}

void FeedbackView::setCategory(const QString &id)
{
    m_category = id;
    refresh();
}

bool FeedbackView::canSubmit() const
{
    return !m_title.isEmpty() && !m_message.isEmpty() && !m_isLoading;
}

void FeedbackView::submitFeedback()
{
    if (m_title.isEmpty() || m_message.isEmpty() || m_isLoading)
        return;
    m_isLoading = true;
    m_successMessage.reset();
    m_errorMessage.reset();
    refresh();
    m_submission->submit(m_title, m_message, m_category);
}

void FeedbackView::finish(bool success, const QString &message)
{
    if (success) {
        m_successMessage = message;
        // The category stays as chosen.
        m_title.clear();
        m_message.clear();
        m_titleField->refresh();
        m_messageEditor->refresh();
    } else {
        m_errorMessage = message;
    }
    m_isLoading = false;
    refresh();
    Q_EMIT submissionFinished();
}

void FeedbackView::openRoadmap()
{
    if (const auto url = FeedbackSubmission::roadmapUrl(m_submission->roadmapAddress()))
        m_openUrl(*url);
}

} // namespace vr
