#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace vr {

class MacTextField;
class SymbolButton;

// The quick-add row of the session setup: a plus symbol, a field for a title and,
// while the field holds any text, a return button. Return in the field or the
// button runs the add, which the screen gives; the screen keeps the text.
class QuickAddRow final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 360;
    static constexpr int kPadX = 14;
    static constexpr int kPlus = 14;
    static constexpr int kSpacing = 10;

    QuickAddRow(std::function<QString()> text, std::function<void(const QString &)> setText,
                std::function<void()> add, QWidget *parent = nullptr);

    MacTextField *field() const { return m_field; }
    SymbolButton *returnButton() const { return m_return; }
    // Reads the text again (after the screen changed it).
    void refresh();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();

    std::function<QString()> m_text;
    MacTextField *m_field = nullptr;
    QColor m_plusColor;
    SymbolButton *m_return = nullptr;
};

} // namespace vr
