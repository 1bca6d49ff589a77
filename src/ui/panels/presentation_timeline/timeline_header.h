#pragma once

#include <QWidget>

class QToolButton;
class LabeledInputTitleRename;

// A deck row's header: the collapse toggle and the renameable deck title.
class TimelineHeader : public QWidget
{
    Q_OBJECT
public:
    explicit TimelineHeader(const QString& title, QWidget* parent = nullptr);

    QToolButton* toggle_btn = nullptr; // checked: expanded
    LabeledInputTitleRename* label = nullptr;

signals:
    void toggled(bool expanded);
    void title_changed(const QString& title);
};
