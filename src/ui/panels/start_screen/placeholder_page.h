#pragma once

#include <QString>
#include <QWidget>

namespace start_screen {

// Holds a page's place in the start screen's stack until its own page exists.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    PlaceholderPage(const QString& icon_key, const QString& title, QWidget* parent = nullptr);
};

} // namespace start_screen
