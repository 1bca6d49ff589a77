#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;
class QWidgetAction;

// The title row of a drop-down menu: the menu's name on the left, one icon
// action on the right, over a fading accent rule (a flat rule would read as
// a separator). The header does not know what its action does.
class MenuHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* ACCENT = "#0078d7";
    static constexpr int ROW_HEIGHT = 34;
    static constexpr int SIDE_PADDING = 10;
    static constexpr int RULE_WIDTH = 2;
    static constexpr int TITLE_POINTS_UP = 2;

    explicit MenuHeader(const QString& title, const QIcon& icon = {}, const QString& tooltip = {},
                        QWidget* parent = nullptr);

    void set_action_icon(const QIcon& icon);
    QLabel* title_label() const { return m_title; }
    QToolButton* action_button() const { return m_button; }

signals:
    void actionTriggered();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QToolButton* m_button = nullptr;
};

struct HeaderAction
{
    QWidgetAction* action = nullptr;
    MenuHeader* header = nullptr;
};

// A header parented to `menu`, wrapped in a widget action of the menu, ready
// to be added; the header comes back too so callers can connect and re-tint it.
HeaderAction header_action(QMenu* menu, const QString& title, const QIcon& icon = {}, const QString& tooltip = {});
