// The yardstick of the CPU and wakeup benchmark: a plain Qt Widgets window with a
// label and a button, built with the application's flags, doing nothing at all.
#include "app/FirstPaintReport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    auto *column = new QVBoxLayout(&window);
    column->addWidget(new QLabel(QStringLiteral("A bare Qt Widgets window"), &window));
    column->addWidget(new QPushButton(QStringLiteral("Nothing"), &window));
    window.resize(1200, 820);
    vr::FirstPaintReport::watch(&window);
    window.show();
    return app.exec();
}
