#include "ui/stats/StatsSection.h"

#include "core/Palette.h"
#include "ui/kit/GlassMorphism.h"
#include "ui/stats/SectionLabel.h"

#include <QVBoxLayout>

namespace vr {

StatsSection::StatsSection(const QString &icon, const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_label(new SectionLabel(icon, title, subtitle, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(14);
    m_column->addWidget(m_label, 0, Qt::AlignLeft);
}

void StatsSection::setBody(QWidget *body)
{
    if (body == m_body)
        return;
    if (m_body) {
        m_column->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    if (m_body) {
        m_body->setParent(this);
        m_column->addWidget(m_body);
        m_body->show();
    }
}

QWidget *StatsSection::card(QWidget *content, int padding, QWidget *parent)
{
    auto *card = new GlassCard(16, Palette::borderSubtle(), parent);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    content->setParent(card);
    layout->addWidget(content);
    return card;
}

} // namespace vr
