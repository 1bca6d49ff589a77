#pragma once

#include <QWidget>

class PrintPanel;

// The page of the shell's Print tab: one Print panel filling it.
class PrintSurface : public QWidget
{
    Q_OBJECT
public:
    explicit PrintSurface(const QString& surface_id, QWidget* parent = nullptr);

    PrintPanel* panel() const { return m_panel; }

private:
    PrintPanel* m_panel = nullptr;
};
