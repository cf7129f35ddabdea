#include "ui/shell/MainWindow.h"

#include "core/Palette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vr {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Vosken Rarar"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kMinimumWidth, kMinimumHeight);

    QPalette p = palette();
    p.setColor(QPalette::Window, Palette::bgBase());
    setPalette(p);
    setAutoFillBackground(true);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("mainContent"));
    auto *layout = new QVBoxLayout(content);
    auto *title = new QLabel(QStringLiteral("Vosken Rarar"), content);
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPixelSize(32);
    f.setBold(true);
    title->setFont(f);
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, Palette::textSecondary());
    title->setPalette(tp);
    layout->addWidget(title);
    setCentralWidget(content);
}

} // namespace vr
