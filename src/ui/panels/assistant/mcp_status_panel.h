#pragma once

#include <QWidget>

class AppContext;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The "MCP Server" panel: whether the assistant server runs and, while it
// does, the texts that connect an assistant program to it. It reads the
// service only when it refreshes (on demand and whenever it is shown).
class McpStatusPanel : public QWidget
{
    Q_OBJECT
public:
    explicit McpStatusPanel(AppContext* context, QWidget* parent = nullptr);

    void refresh();
    // The Claude Code command, or empty while the server does not run.
    QString connect_command_text() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void regenerate_token();

    AppContext* m_context;
    QLabel* m_status;
    QLineEdit* m_command;
    QPlainTextEdit* m_config;
    QPushButton* m_regenerate;
    QLabel* m_caveat;
    bool m_regenerate_failed = false;
};
