#pragma once

#include <QWidget>

namespace vr {

// The screen shown while nothing is selected: the logo with its pulsing glow and a
// short greeting. Its texts are fixed French texts, the same in every language.
class WelcomeView final : public QWidget
{
    Q_OBJECT
public:
    static QString titleText();
    static QString subtitleFirstLine();
    static QString subtitleSecondLine();

    explicit WelcomeView(QWidget *parent = nullptr);
};

} // namespace vr
