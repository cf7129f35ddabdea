#include "ui/shell/WelcomeView.h"

#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/VoskenLogo.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vr {

namespace {

QLabel *textLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

} // namespace

QString WelcomeView::titleText()
{
    return QStringLiteral("Bienvenue dans Vosken Rarar");
}

QString WelcomeView::subtitleFirstLine()
{
    return QStringLiteral("Sélectionnez une section dans la barre latérale");
}

QString WelcomeView::subtitleSecondLine()
{
    return QStringLiteral("pour commencer votre session de Deep Work.");
}

WelcomeView::WelcomeView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomeView"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(40, 40, 40, 40);
    outer->addStretch(1);

    auto *stack = new QVBoxLayout;
    stack->setSpacing(24);
    auto *logo = new VoskenLogo(64, this);
    logo->setObjectName(QStringLiteral("welcomeLogo"));
    GlowEffect::apply(logo, Palette::brand(), 30, /*animate=*/true);
    stack->addWidget(logo, 0, Qt::AlignHCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(10);
    auto *title = textLabel(titleText(), appFont(26, QFont::Bold), Palette::textPrimary(), this);
    title->setObjectName(QStringLiteral("welcomeTitle"));
    texts->addWidget(title, 0, Qt::AlignHCenter);

    // Two centred lines with 4 px of extra spacing between them.
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    const QFont body = appFont(15, QFont::Normal);
    auto *first = textLabel(subtitleFirstLine(), body, Palette::textSecondary(), this);
    first->setObjectName(QStringLiteral("welcomeSubtitle1"));
    auto *second = textLabel(subtitleSecondLine(), body, Palette::textSecondary(), this);
    second->setObjectName(QStringLiteral("welcomeSubtitle2"));
    lines->addWidget(first, 0, Qt::AlignHCenter);
    lines->addWidget(second, 0, Qt::AlignHCenter);
    texts->addLayout(lines);
    stack->addLayout(texts);

    outer->addLayout(stack);
    outer->addStretch(1);
}

} // namespace vr
