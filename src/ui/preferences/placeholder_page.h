#pragma once

#include <QString>
#include <QWidget>

// Holds the place of a page this version does not have yet: its title and a
// line saying so.
class PreferencesPlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    explicit PreferencesPlaceholderPage(const QString& title, QWidget* parent = nullptr);
};
