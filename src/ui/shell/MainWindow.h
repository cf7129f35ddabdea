#pragma once

#include <QMainWindow>

namespace vr {

// The one main window: dark, at least 1200 by 820, titled "Vosken Rarar".
class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 1200;
    static constexpr int kMinimumHeight = 820;

    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace vr
