#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace start_screen {

class IconLabel;

// The 90-pixel header of every start screen page: a large icon over a title.
class PanelHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HEIGHT = 90;
    static constexpr int ICON_SIZE = 38;

    // `title` is shown as given: the caller translates it.
    PanelHeader(const QString& key, const QString& title, QWidget* parent = nullptr);

    IconLabel* icon() const { return m_icon; }
    QLabel* title_label() const { return m_title; }

private:
    IconLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
};

} // namespace start_screen
