#pragma once

#include <QWidget>

struct AppServices;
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
    // `services` is the window's record, which holds the assistant service
    // once it is built.
    explicit McpStatusPanel(const AppServices* services, QWidget* parent = nullptr);

    void refresh();
    // The Claude Code command, or empty while the server does not run.
    QString connect_command_text() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void regenerate_token();

    const AppServices* m_services;
    QLabel* m_status;
    QLineEdit* m_command;
    QPlainTextEdit* m_config;
    QPushButton* m_regenerate;
    QLabel* m_caveat;
    bool m_regenerate_failed = false;
};
