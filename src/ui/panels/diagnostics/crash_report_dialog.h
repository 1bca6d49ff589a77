#pragma once

#include "core/diagnostics/crash_bundle.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

// "Send crash report": the exact report, to read before it goes, and an
// optional address for follow-up. Anything but Send counts as Don't Send.
class CrashReportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CrashReportDialog(const CrashBundle& bundle, QWidget* parent = nullptr);

    QString email() const;
    QString preview_text() const;

private:
    QLineEdit* m_email;
    QPlainTextEdit* m_preview;
};
