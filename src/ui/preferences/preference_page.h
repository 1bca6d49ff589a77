#pragma once

#include <QWidget>

// What the Preferences window knows of a page. Most pages store each value
// as it changes; one that keeps its edits until OK stores them in
// `store_on_ok`. A page that refuses a typed value says so, so that the
// Enter which committed it does not also close the window.
class PreferencePage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // The window's OK was pressed; the window closes after every page ran this.
    virtual void store_on_ok() {}

signals:
    // A value typed into the page was refused; the field shows the stored one.
    void value_refused();
};
