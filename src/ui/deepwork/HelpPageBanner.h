#pragma once

#include "ui/deepwork/DeepWorkButton.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace vr {

// A small warning capsule of the deep work screen that says what the guard cannot
// do (a symbol, a short text, an arrow) and opens, when pressed, our help page on
// what to do about it, in the interface language.
class HelpPageBanner : public DeepWorkButton
{
    Q_OBJECT
public:
    using OpenUrl = std::function<bool(const QUrl &)>;

    struct Content
    {
        QString textKey;     // what it says
        QString toolTipKey;  // what the page tells
        QString symbol;      // drawn before the text
        QString helpPage;    // file name in each language's folder
    };

    // openUrl: how the page is opened (the desktop's default when none).
    HelpPageBanner(const Content &content, OpenUrl openUrl, QWidget *parent = nullptr);

    // A help page in the interface language, else the French one.
    static QUrl helpPageUrl(const QString &page);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QPainterPath outline() const override;
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();

    Content m_content;
    OpenUrl m_openUrl;
};

} // namespace vr
