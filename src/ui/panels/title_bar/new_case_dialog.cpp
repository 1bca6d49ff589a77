/*
 * Builds a small modal-style form that asks for a case name and a parent folder. Each edit of the
 * name and each change of folder runs the member validate(), which repaints the preview, the
 * warning and the Create button from one Verdict. The static validate() decides that verdict from
 * its arguments and the disk alone, without touching a widget. accept() runs the check once more
 * before it closes the dialog.
 */
#include "ui/panels/title_bar/new_case_dialog.h"

#include "core/case/case_layout.h"
#include "core/runtime/translation.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A backslash separates folders on Windows, but is an ordinary file name character elsewhere, so
// it is refused there only.
bool has_separator(const QString& name)
{
#ifdef Q_OS_WIN
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
#else
    return name.contains(QLatin1Char('/'));
#endif
}

// A dangling link still takes the name, so it counts as existing.
bool name_taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

NewCaseDialog::NewCaseDialog(const QString& base_dir, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_base_dir(base_dir)
{
    setWindowTitle(qh::tr("New Case"));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(16, 16, 16, 16);

    layout->addWidget(new QLabel(qh::tr("Case name:"), this));
    m_name = new QLineEdit(this);
    m_name->setPlaceholderText(qh::tr("e.g.  Smith v Jones 2026"));
    layout->addWidget(m_name);

    layout->addWidget(new QLabel(qh::tr("Save location:"), this));
    auto* path_row = new QHBoxLayout();
    m_preview = new QLabel(this);
    m_preview->setWordWrap(true);
    m_preview->setStyleSheet(QStringLiteral("color: #555555; font-size: 11px;"));
    path_row->addWidget(m_preview, 1);
    m_browse = new QPushButton(qh::tr("Browse"), this);
    m_browse->setMinimumWidth(96);
    // Push buttons in a QDialog are auto-default unless told otherwise; turning it off here and on
    // Cancel leaves Return to Create.
    m_browse->setAutoDefault(false);
    path_row->addWidget(m_browse);
    layout->addLayout(path_row);

    m_warning = new QLabel(this);
    m_warning->setStyleSheet(QStringLiteral("color: #e74c3c; font-size: 11px;"));
    m_warning->setVisible(false);
    layout->addWidget(m_warning);
    layout->addSpacing(6);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(qh::tr("Cancel"), this);
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    m_create = new QPushButton(qh::tr("Create"), this);
    m_create->setDefault(true);
    m_create->setEnabled(false);
    buttons->addWidget(m_create);
    layout->addLayout(buttons);

    connect(m_name, &QLineEdit::textChanged, this, [this] { validate(); });
    connect(m_name, &QLineEdit::returnPressed, this, &NewCaseDialog::accept);
    connect(m_browse, &QPushButton::clicked, this, [this] { browse_clicked(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_create, &QPushButton::clicked, this, &NewCaseDialog::accept);
    // Runs last because validate() writes to the preview, the warning and the Create button, which
    // must exist by now. It fills the preview before the first keystroke.
    validate();
}

QString NewCaseDialog::case_name() const { return m_name->text().trimmed(); }

NewCaseDialog::Verdict NewCaseDialog::validate(const QString& name, const QString& base_dir)
{
    const QString trimmed = name.trimmed();
    // A blank name is refused without a text, so a freshly opened dialog shows no warning.
    if (trimmed.isEmpty())
        return {false, {}};
    if (has_separator(trimmed))
        return {false, qh::tr("Case name cannot contain path separators.")};
    // The folder is looked up under its safe form, and the warning quotes that form, which may
    // differ from what was typed.
    const QString safe = case_layout::safe_case_name(trimmed);
    if (name_taken(QDir(base_dir).filePath(safe)))
        return {false, qh::tr("A folder named \"{name}\" already exists.", {{QStringLiteral("name"), safe}})};
    return {true, {}};
}

void NewCaseDialog::set_base_dir(const QString& folder)
{
    m_base_dir = folder;
    validate();
}

void NewCaseDialog::validate()
{
    const QString name = case_name();
    // With base folder /cases, an empty name previews as "/cases/" and the name Smith as
    // "/cases/Smith".
    m_preview->setText(name.isEmpty() ? QDir::toNativeSeparators(m_base_dir) + QDir::separator()
                                      : QDir::toNativeSeparators(QDir(m_base_dir).filePath(name)));
    const Verdict verdict = validate(name, m_base_dir);
    m_create->setEnabled(verdict.ok);
    m_warning->setText(verdict.warning);
    m_warning->setVisible(!verdict.warning.isEmpty());
}

void NewCaseDialog::browse_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(this, qh::tr("Choose cases folder"), m_base_dir);
    // An empty path means the folder picker was cancelled; the old folder then stays.
    if (!folder.isEmpty())
        set_base_dir(folder);
}

void NewCaseDialog::accept()
{
    // Return in the name field arrives here too; the rules may have changed
    // on disk since the last keystroke.
    validate();
    // The button's state is the verdict just computed. On a refusal the dialog stays open, with
    // any warning showing.
    if (m_create->isEnabled())
        QDialog::accept();
}
