#pragma once

#include <QAbstractButton>

namespace vr {

// The agenda's two calls to action, "add_task" and "plan_task": a symbol and a bold
// title on a rounded rectangle, either white on the brand gradient (filled) or brand
// on brand at 10 % with a brand outline at 20 % (tinted). The title is a
// localisation key, shown in the interface language and renamed with it.
class AgendaActionButton final : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Look { filled, tinted };

    AgendaActionButton(const QString &titleKey, const QString &symbol, Look look, QWidget *parent = nullptr);

    Look look() const { return m_look; }
    // Stretches to the width it is given (the action bar) or keeps its own (the empty day).
    void setExpanding(bool expanding);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    const QString m_key;
    const QString m_symbol;
    const Look m_look;
};

} // namespace vr
