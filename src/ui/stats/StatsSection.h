#pragma once

#include <QWidget>

class QVBoxLayout;

namespace vr {

class SectionLabel;

// A section of a statistics tab: its title line, then one body (a chart card, a
// list, or the empty state) that can be replaced when the figures change.
class StatsSection final : public QWidget
{
    Q_OBJECT
public:
    StatsSection(const QString &icon, const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    SectionLabel *label() const { return m_label; }
    QWidget *body() const { return m_body; }
    // Takes the body in place of the one shown, which goes.
    void setBody(QWidget *body);

    // A glass card (radius 16, subtle border) around content, padded on every side.
    static QWidget *card(QWidget *content, int padding, QWidget *parent);

private:
    QVBoxLayout *m_column;
    SectionLabel *m_label;
    QWidget *m_body = nullptr;
};

} // namespace vr
