#pragma once

#include <QAbstractButton>
#include <QPointer>

#include <functional>

namespace vr {

class Project;
class SpringAnimation;
class SymbolButton;

// The tile of one project on the projects overview: its emoji on a tile of its
// colour, its name, its description (or "no_description"), and an open hint; in the
// top trailing corner the menu button while hovered, else the number of its tasks.
// The whole card is the button that opens the project. It holds no state of the
// screen's: the screen says whether it is hovered and what its actions do.
class ProjectCard final : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kPadding = 18;
    static constexpr int kSpacing = 14;

    // What stands in the top trailing corner.
    enum class Corner { menu, taskCount, none };
    // The card's height for a project at a width, without building the card.
    static int heightFor(const Project &project, int width);
    static int heightFor(const QStringList &descriptionLines);
    static Corner cornerFor(bool hovered, qsizetype taskCount);

    ProjectCard(Project *project, QWidget *parent = nullptr);
    ~ProjectCard() override;

    Project *project() const { return m_project.data(); }
    // The number of the project's tasks, subtasks and done ones included.
    qsizetype taskCount() const;
    Corner corner() const { return cornerFor(isHovered(), taskCount()); }

    // Hovered: the pointer is over the card for the screen, or the keyboard is in it.
    bool isHovered() const { return m_pointerHovered || m_focusWithin; }
    void setPointerHovered(bool hovered);

    // Reads the project again.
    void refresh();

    SymbolButton *menuButton() const { return m_menuButton; }
    // Opens the card's menu (edit, delete) under its button; from the keyboard with
    // its first entry active.
    void showMenu(bool fromKeyboard = false);

    std::function<void()> onTap;
    std::function<void()> onEdit;
    std::function<void()> onDelete;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The pointer entered (true) or left (false) the card.
    void pointerHoverChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void followHover();
    void applyHover();
    void followFocus();
    QStringList descriptionLines(int width) const;

    QPointer<Project> m_project;
    bool m_pointerHovered = false;
    bool m_focusWithin = false;
    bool m_lookHovered = false;
    bool m_buttonLeftBackwards = false;
    qreal m_hoverAmount = 0;
    SpringAnimation *m_hoverAnimation = nullptr;
    SymbolButton *m_menuButton = nullptr;
};

} // namespace vr
