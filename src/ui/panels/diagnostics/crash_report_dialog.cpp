#include "ui/panels/diagnostics/crash_report_dialog.h"

#include "core/runtime/translation.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CrashReportDialog::CrashReportDialog(const CrashBundle& bundle, QWidget* parent)
    : QDialog(parent), m_email(new QLineEdit(this)), m_preview(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("crashReportDialog"));
    setWindowTitle(qh::tr("Send crash report"));
    setMinimumWidth(560);
    auto* column = new QVBoxLayout(this);
    auto* intro = new QLabel(qh::tr("We take crashes Very Seriously. Please send us the log so that you never have to "
                                    "see this crash again! Nothing is sent unless you click Send, and case files are "
                                    "never included."),
                             this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    auto* show = new QCheckBox(qh::tr("View report contents"), this);
    column->addWidget(show);
    m_preview->setReadOnly(true);
    m_preview->setPlainText(QString::fromUtf8(bundle.to_indented_json()));
    m_preview->setVisible(false);
    // Room to read the report, and the dialog grows to hold it.
    m_preview->setMinimumHeight(280);
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(m_preview, 1);
    connect(show, &QCheckBox::toggled, this, [this](bool on) {
        m_preview->setVisible(on);
        adjustSize();
    });
    column->addWidget(new QLabel(qh::tr("Email (optional, for follow-up):"), this));
    column->addWidget(m_email);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* send = buttons->addButton(qh::tr("Send"), QDialogButtonBox::AcceptRole);
    buttons->addButton(qh::tr("Don't Send"), QDialogButtonBox::RejectRole);
    send->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

QString CrashReportDialog::email() const { return m_email->text().trimmed(); }

QString CrashReportDialog::preview_text() const { return m_preview->toPlainText(); }
