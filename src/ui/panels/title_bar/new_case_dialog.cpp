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
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), _base_dir(base_dir)
{
    setWindowTitle(qh::tr("New Case"));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(16, 16, 16, 16);

    layout->addWidget(new QLabel(qh::tr("Case name:"), this));
    _name = new QLineEdit(this);
    _name->setPlaceholderText(qh::tr("e.g.  Smith v Jones 2026"));
    layout->addWidget(_name);

    layout->addWidget(new QLabel(qh::tr("Save location:"), this));
    auto* path_row = new QHBoxLayout();
    _preview = new QLabel(this);
    _preview->setWordWrap(true);
    _preview->setStyleSheet(QStringLiteral("color: #555555; font-size: 11px;"));
    path_row->addWidget(_preview, 1);
    _browse = new QPushButton(qh::tr("Browse"), this);
    _browse->setMinimumWidth(96);
    _browse->setAutoDefault(false);
    path_row->addWidget(_browse);
    layout->addLayout(path_row);

    _warning = new QLabel(this);
    _warning->setStyleSheet(QStringLiteral("color: #e74c3c; font-size: 11px;"));
    _warning->setVisible(false);
    layout->addWidget(_warning);
    layout->addSpacing(6);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(qh::tr("Cancel"), this);
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    _create = new QPushButton(qh::tr("Create"), this);
    _create->setDefault(true);
    _create->setEnabled(false);
    buttons->addWidget(_create);
    layout->addLayout(buttons);

    connect(_name, &QLineEdit::textChanged, this, [this] { _validate(); });
    connect(_name, &QLineEdit::returnPressed, this, &NewCaseDialog::accept);
    connect(_browse, &QPushButton::clicked, this, [this] { _browse_clicked(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_create, &QPushButton::clicked, this, &NewCaseDialog::accept);
    _validate();
}

QString NewCaseDialog::case_name() const { return _name->text().trimmed(); }

NewCaseDialog::Verdict NewCaseDialog::validate(const QString& name, const QString& base_dir)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {false, {}};
    if (has_separator(trimmed))
        return {false, qh::tr("Case name cannot contain path separators.")};
    const QString safe = case_layout::safe_case_name(trimmed);
    if (name_taken(QDir(base_dir).filePath(safe)))
        return {false, qh::tr("A folder named \"{name}\" already exists.", {{QStringLiteral("name"), safe}})};
    return {true, {}};
}

void NewCaseDialog::set_base_dir(const QString& folder)
{
    _base_dir = folder;
    _validate();
}

void NewCaseDialog::_validate()
{
    const QString name = case_name();
    _preview->setText(name.isEmpty() ? QDir::toNativeSeparators(_base_dir) + QDir::separator()
                                     : QDir::toNativeSeparators(QDir(_base_dir).filePath(name)));
    const Verdict verdict = validate(name, _base_dir);
    _create->setEnabled(verdict.ok);
    _warning->setText(verdict.warning);
    _warning->setVisible(!verdict.warning.isEmpty());
}

void NewCaseDialog::_browse_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(this, qh::tr("Choose cases folder"), _base_dir);
    if (!folder.isEmpty())
        set_base_dir(folder);
}

void NewCaseDialog::accept()
{
    // Return in the name field arrives here too; the rules may have changed
    // on disk since the last keystroke.
    _validate();
    if (_create->isEnabled())
        QDialog::accept();
}
