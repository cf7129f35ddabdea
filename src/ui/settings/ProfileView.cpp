#include "ui/settings/ProfileView.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "core/Preferences.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Label.h"
#include "ui/kit/ShapeBox.h"
#include "ui/kit/Shapes.h"
#include "ui/settings/SettingsParts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vr {

namespace {

// An on/off switch: a capsule track, brand while on, with a white knob.
class ToggleSwitch final : public QAbstractButton
{
public:
    explicit ToggleSwitch(QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(38, 22);
        AccessibleControl::setRole(this, QAccessible::CheckBox);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.fillPath(Shapes::capsule(track), isChecked() ? Palette::brand() : withAlpha(Qt::white, 0.15));
        if (hasFocus())
            p.strokePath(Shapes::capsule(track), QPen(Palette::accentCyan(), 1.5));
        const qreal d = track.height() - 4;
        const qreal x = isChecked() ? track.right() - 2 - d : track.left() + 2;
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(x, track.top() + 2, d, d));
    }
};

// A section card: white at 4 %, corner 16, a faint white outline.
ShapeBox *card()
{
    return new ShapeBox(16, withAlpha(Qt::white, 0.04), withAlpha(Qt::white, 0.08));
}

QWidget *insetDivider()
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(new HorizontalRule(withAlpha(Qt::white, 0.08)));
    return holder;
}

} // namespace

const QList<ProfileView::Language> &ProfileView::languages()
{
    static const QList<Language> table = {
        {QStringLiteral("fr"), QStringLiteral("Français"), QStringLiteral("🇫🇷")},
        {QStringLiteral("en"), QStringLiteral("English"), QStringLiteral("🇺🇸")},
        {QStringLiteral("es"), QStringLiteral("Español"), QStringLiteral("🇪🇸")},
        {QStringLiteral("it"), QStringLiteral("Italiano"), QStringLiteral("🇮🇹")},
        {QStringLiteral("pt"), QStringLiteral("Português"), QStringLiteral("🇵🇹")},
        {QStringLiteral("de"), QStringLiteral("Deutsch"), QStringLiteral("🇩🇪")},
    };
    return table;
}

const QList<int> &ProfileView::thresholdChoices()
{
    static const QList<int> choices = {1, 2, 3, 5, 10};
    return choices;
}

std::optional<int> ProfileView::languageIndex(const QString &code)
{
    for (int i = 0; i < languages().size(); ++i)
        if (languages().at(i).code == code)
            return i;
    return std::nullopt;
}

std::optional<int> ProfileView::thresholdIndex(std::optional<int> storedMinutes)
{
    const int index = int(thresholdChoices().indexOf(storedMinutes.value_or(kDefaultThresholdMinutes)));
    return index < 0 ? std::nullopt : std::optional<int>(index);
}

QString ProfileView::thresholdLabel(int minutes)
{
    return minutes == 1 ? localizedArgs(QStringLiteral("minute_format"), minutes)
                        : localizedArgs(QStringLiteral("minutes_format"), minutes);
}

ProfileView::ProfileView(Preferences &preferences, QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("profileScreen"));
    buildUi();
    retranslate();
    refresh();
    connect(&Localizer::instance(), &Localizer::languageChanged, this, [this] {
        retranslate();
        refresh();
    });
    for (auto signal : {&Preferences::appLanguageChanged, &Preferences::inactivityDetectorEnabledChanged,
                        &Preferences::inactivityThresholdMinutesChanged})
        connect(&m_preferences, signal, this, &ProfileView::refresh);
}

bool ProfileView::isThresholdRowShown() const
{
    return !m_thresholdRow->isHidden();
}

void ProfileView::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a Tab stop of its own: the content scrolls to the control Tab reaches.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget;
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, Palette::bgBase());
    content->setPalette(pal);
    content->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(32);

    const auto text = [this](const QString &key, const QFont &font, const QColor &color) {
        QLabel *label = SettingsParts::text({}, font, color);
        m_texts.append({label, key});
        return label;
    };

    auto *header = new QVBoxLayout;
    header->setSpacing(8);
    QLabel *title = text(VR_KEY("profile_settings"), appFont(28, QFont::Bold), Palette::textPrimary());
    title->setObjectName(QStringLiteral("screenTitle"));
    header->addWidget(title);
    header->addWidget(text(VR_KEY("manage_your_preferences"), appFont(15, QFont::Medium), Palette::textMuted()));
    column->addLayout(header);

    const auto sectionTitle = [](const QString &key, const QString &symbol) {
        auto *label = new Label(key, symbol);
        label->setFont(appFont(16, QFont::Bold));
        setTextColor(label, Palette::brandLight());
        return label;
    };

    // Account.
    auto *account = new QVBoxLayout;
    account->setSpacing(20);
    account->addWidget(sectionTitle(VR_KEY("account"), QStringLiteral("person.circle.fill")));
    ShapeBox *accountCard = card();
    auto *accountRow = new QHBoxLayout(accountCard);
    accountRow->setContentsMargins(20, 20, 20, 20);
    accountRow->setSpacing(20);
    auto *avatar = new QLabel;
    avatar->setFixedSize(64, 64);
    {
        const qreal ratio = devicePixelRatioF();
        QPixmap pixmap(QSize(64, 64) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Palette::brandGradient(QRectF(0, 0, 64, 64)));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(0, 0, 64, 64));
        IconMap::paint(p, QRectF(20, 20, 24, 24), QStringLiteral("person.fill"), Qt::white);
        avatar->setPixmap(pixmap);
    }
    GlowEffect::apply(avatar, Palette::brand(), 10, false);
    accountRow->addWidget(avatar);
    auto *accountText = new QVBoxLayout;
    accountText->setSpacing(4);
    accountText->addStretch(1);
    accountText->addWidget(text(VR_KEY("local_account"), appFont(18, QFont::DemiBold), Palette::textPrimary()));
    accountText->addWidget(text(VR_KEY("offline_mode_active"), appFont(13, QFont::Medium), Palette::textMuted()));
    accountText->addStretch(1);
    accountRow->addLayout(accountText, 1);
    account->addWidget(accountCard);
    column->addLayout(account);

    // Preferences.
    auto *prefs = new QVBoxLayout;
    prefs->setSpacing(20);
    prefs->addWidget(sectionTitle(VR_KEY("preferences"), QStringLiteral("slider.horizontal.3")));
    ShapeBox *prefsCard = card();
    auto *rows = new QVBoxLayout(prefsCard);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const auto row = [&](const QString &titleKey, const QString &descriptionKey, QWidget *control) {
        auto *holder = new QWidget;
        auto *line = new QHBoxLayout(holder);
        line->setContentsMargins(16, 16, 16, 16);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        texts->addWidget(text(titleKey, appFont(14, QFont::DemiBold), Palette::textPrimary()));
        QLabel *description = text(descriptionKey, appFont(12, QFont::Medium), Palette::textMuted());
        description->setWordWrap(true);
        texts->addWidget(description);
        line->addLayout(texts, 1);
        line->addSpacing(16);
        line->addWidget(control, 0, Qt::AlignVCenter);
        rows->addWidget(holder);
        return holder;
    };

    m_language = new QComboBox;
    m_language->setObjectName(QStringLiteral("languageMenu"));
    m_language->setFixedWidth(150);
    for (const Language &language : languages())
        m_language->addItem(language.flag + QLatin1Char(' ') + language.name, language.code);
    connect(m_language, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < languages().size())
            m_preferences.setAppLanguage(languages().at(index).code);
    });
    row(VR_KEY("language"), VR_KEY("change_app_language"), m_language);
    rows->addWidget(insetDivider());

    auto *pill = new ShapeBox(-1, withAlpha(Palette::brand(), 0.15));
    auto *pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(12, 6, 12, 6);
    pillRow->addWidget(text(VR_KEY("dark_only"), appFont(12, QFont::Bold), Palette::brandLight()));
    row(VR_KEY("theme"), VR_KEY("dark_mode_is_default"), pill);
    rows->addWidget(insetDivider());

    m_detector = new ToggleSwitch;
    m_detector->setObjectName(QStringLiteral("inactivityDetectorSwitch"));
    connect(m_detector, &QAbstractButton::clicked, this,
            [this](bool checked) { m_preferences.setInactivityDetectorEnabled(checked); });
    row(VR_KEY("inactivity_detector"), VR_KEY("inactivity_detector_description"), m_detector);

    m_thresholdDivider = insetDivider();
    rows->addWidget(m_thresholdDivider);
    m_threshold = new QComboBox;
    m_threshold->setObjectName(QStringLiteral("thresholdMenu"));
    m_threshold->setFixedWidth(150);
    for (int minutes : thresholdChoices())
        m_threshold->addItem(QString(), minutes);
    connect(m_threshold, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < thresholdChoices().size())
            m_preferences.setInactivityThresholdMinutes(thresholdChoices().at(index));
    });
    m_thresholdRow = row(VR_KEY("inactivity_threshold"), VR_KEY("inactivity_threshold_desc"), m_threshold);
    prefs->addWidget(prefsCard);
    column->addLayout(prefs);
    column->addStretch(1);

    scroll->setWidget(content);
    outer->addWidget(scroll);
}

void ProfileView::retranslate()
{
    for (const auto &[label, key] : std::as_const(m_texts))
        label->setText(localized(key));
    for (int i = 0; i < thresholdChoices().size(); ++i)
        m_threshold->setItemText(i, thresholdLabel(thresholdChoices().at(i)));
    m_language->setAccessibleName(localized(QStringLiteral("language")));
    m_detector->setAccessibleName(localized(QStringLiteral("inactivity_detector")));
    m_threshold->setAccessibleName(localized(QStringLiteral("inactivity_threshold")));
    for (QComboBox *choice : {m_language, m_threshold}) {
        // Its list, a popup of its own when open, is named as the choice it offers.
        choice->view()->setAccessibleName(choice->accessibleName());
        if (QWidget *popup = choice->view()->parentWidget())
            popup->setAccessibleName(choice->accessibleName());
    }
}

void ProfileView::refresh()
{
    const QString code = m_preferences.storedAppLanguage().value_or(QStringLiteral("fr"));
    m_language->setCurrentIndex(languageIndex(code).value_or(-1));
    const bool detector = m_preferences.isInactivityDetectorEnabled();
    m_detector->setChecked(detector);
    AccessibleControl::setChosen(m_detector, detector);
    std::optional<int> stored;
    if (m_preferences.contains(QLatin1String(Preferences::kInactivityThresholdMinutes)))
        stored = m_preferences.inactivityThresholdMinutes();
    m_threshold->setCurrentIndex(thresholdIndex(stored).value_or(-1));
    m_thresholdRow->setVisible(detector);
    m_thresholdDivider->setVisible(detector);
}

} // namespace vr
