#include "ui/panels/start_screen/new_case_page.h"

#include "core/case/case_defaults.h"
#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/translation.h"
#include "core/services/intake/intake.h"
#include "ui/widgets/start_screen/panel_header.h"
#include "ui/widgets/start_screen/path_tools.h"
#include "ui/widgets/start_screen/start_screen_builders.h"
#include "ui/widgets/start_screen/start_screen_palette.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <exception>

namespace start_screen {

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.start_screen.new_case_page"));

QLabel* field_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; background: transparent;").arg(QLatin1String(TEXT_MUTED)));
    return label;
}

QString guess_name(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QFileInfo info(clean);
    if (info.isDir())
        return info.fileName();
    return info.completeBaseName();
}

} // namespace

NewCasePage::NewCasePage(QWidget* parent) : QWidget(parent)
{
    _base_dir = case_layout::base_cases_dir();
    const CaseDefaults defaults = case_defaults::load();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header_row = new QHBoxLayout();
    header_row->setContentsMargins(32, 0, 32, 0);
    header_row->addWidget(new PanelHeader(QStringLiteral("new"), qh::tr("NEW CASE"), this));
    outer->addLayout(header_row);
    outer->addSpacing(14);

    QScrollArea* scroll = form_scroll_area(this);
    outer->addWidget(scroll, 1);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("new_case_form"));
    scroll->setWidget(body);
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(32, 0, 32, 24);
    form->setSpacing(0);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(1, 1);
    _name = styled_input(qh::tr("New Case Name"), body);
    _location = path_button(QString(), body);
    _count = new QLabel(body);
    _count->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11px; background: transparent;").arg(QLatin1String(TEXT_ACCENT)));
    _count->hide();
    name_note = new QLabel(body);
    name_note->setWordWrap(true);
    name_note->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11px; background: transparent;").arg(QLatin1String(TEXT_MUTED)));
    name_note->hide();
    auto* notes = new QVBoxLayout();
    notes->setContentsMargins(0, 0, 0, 0);
    notes->setSpacing(4);
    notes->addWidget(name_note);
    notes->addWidget(_count);
    _number = styled_input(QStringLiteral("CV-0000-0000"), body);
    _court = styled_input(qh::tr("Court / Jurisdiction"), body);
    grid->addWidget(field_label(qh::tr("Case Name:"), body), 0, 0);
    grid->addWidget(_name, 0, 1);
    grid->addWidget(field_label(qh::tr("Case Location:"), body), 1, 0);
    grid->addWidget(_location, 1, 1);
    grid->addLayout(notes, 2, 1);
    grid->addWidget(field_label(qh::tr("Case Number / Docket:"), body), 3, 0);
    grid->addWidget(_number, 3, 1);
    grid->addWidget(field_label(qh::tr("Court / Jurisdiction:"), body), 4, 0);
    grid->addWidget(_court, 4, 1);
    form->addLayout(grid);
    form->addSpacing(16);

    _auto_sort = setup_check_box(qh::tr("Automatic Sort Files (not placed in scrap bin)"), defaults.auto_sort, body);
    _copy_linked = setup_check_box(qh::tr("Copy all linked files into Case Folder"), defaults.copy_linked, body);
    _ocr = setup_check_box(qh::tr("Automatic OCR Text Recognition"), defaults.ocr, body);
    _ocr->setToolTip(qh::tr("Text recognition runs when the OCR engine is available."));
    _future = setup_check_box(qh::tr("Future linked files automatically copy into Case Folder"),
                              defaults.future_autocopy, body);
    for (QCheckBox* box : {_auto_sort, _copy_linked, _ocr, _future})
        form->addWidget(box);
    form->addSpacing(10);

    _more = disclosure_btn(qh::tr("More Options ▸"), body);
    form->addWidget(_more, 0, Qt::AlignLeft);
    _more_box = new QWidget(body);
    auto* more_grid = new QGridLayout(_more_box);
    more_grid->setContentsMargins(0, 6, 0, 0);
    more_grid->setHorizontalSpacing(12);
    more_grid->setVerticalSpacing(10);
    more_grid->setColumnStretch(1, 1);
    _bates_prefix = styled_input(QStringLiteral("Bates"), _more_box);
    _bates_start = styled_spin(0, 999999999, BATES_DEFAULT_START, _more_box);
    _bates_digits = styled_spin(1, 20, BATES_DEFAULT_DIGITS, _more_box);
    more_grid->addWidget(field_label(qh::tr("Bates Prefix:"), _more_box), 0, 0);
    more_grid->addWidget(_bates_prefix, 0, 1);
    more_grid->addWidget(field_label(qh::tr("Bates Start Number:"), _more_box), 1, 0);
    more_grid->addWidget(_bates_start, 1, 1);
    more_grid->addWidget(field_label(qh::tr("Bates Digits:"), _more_box), 2, 0);
    more_grid->addWidget(_bates_digits, 2, 1);
    _more_box->hide();
    form->addWidget(_more_box);

    _error = new QLabel(body);
    _error->setWordWrap(true);
    _error->setStyleSheet(QStringLiteral("color: #e06c6c; font-size: 12px; background: transparent;"));
    _error->hide();
    form->addSpacing(12);
    form->addWidget(_error);

    form->addSpacing(20);
    auto* actions = new QHBoxLayout();
    _create = accent_btn(qh::tr("Create New Case"), body);
    _create->setEnabled(false);
    _cancel = grey_btn(qh::tr("Back / Cancel"), body);
    actions->addWidget(_create);
    actions->addStretch(1);
    actions->addWidget(_cancel);
    form->addLayout(actions);
    form->addStretch(1);

    connect(_name, &QLineEdit::textChanged, this, &NewCasePage::_on_name_changed);
    connect(_location, &QPushButton::clicked, this, &NewCasePage::_choose_folder);
    connect(_more, &QPushButton::toggled, this, &NewCasePage::_toggle_more);
    connect(_create, &QPushButton::clicked, this, &NewCasePage::_on_create);
    connect(_cancel, &QPushButton::clicked, this, &NewCasePage::cancelled);
    _refresh_preview();
}

QString NewCasePage::location_preview() const
{
    QString name = _name->text().trimmed();
    if (name.isEmpty())
        name = QStringLiteral("New Case Name");
    return home_relative(case_layout::case_dir(name, _base_dir));
}

void NewCasePage::_refresh_preview()
{
    _location->setText(location_preview());
    // Said before the case is made: the folder and the title carry the safe name.
    const QString typed = _name->text().trimmed();
    const QString safe = case_layout::safe_case_name(typed);
    const bool differs = !typed.isEmpty() && safe != typed;
    name_note->setText(differs ? qh::tr("The folder will be named \"{name}\": characters that folder names cannot "
                                        "hold are left out.",
                                        {{QStringLiteral("name"), safe}})
                               : QString());
    name_note->setVisible(differs);
}

void NewCasePage::set_base_dir(const QString& folder)
{
    _base_dir = folder;
    _refresh_preview();
}

void NewCasePage::clear_case_fields()
{
    for (QLineEdit* field : {_name, _number, _court})
        field->clear();
    _error->clear();
    _error->hide();
}

void NewCasePage::_on_name_changed()
{
    _create->setEnabled(!_name->text().trimmed().isEmpty());
    _error->hide();
    _error->clear();
    _refresh_preview();
}

void NewCasePage::_choose_folder()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, qh::tr("Choose base folder for new case"),
                                                             _base_dir);
    if (!chosen.isEmpty())
        set_base_dir(chosen);
}

void NewCasePage::_toggle_more(bool open)
{
    _more_box->setVisible(open);
    _more->setText(open ? qh::tr("More Options ▾") : qh::tr("More Options ▸"));
}

void NewCasePage::prefill_from_drop(const QStringList& paths)
{
    _pending.clear();
    for (const QString& p : paths) {
        if (!p.isEmpty())
            _pending.append(p);
    }
    _refresh_count();
    if (_pending.isEmpty() || !_name->text().trimmed().isEmpty())
        return;
    _name->setText(guess_name(_pending.first()));
    _name->setFocus();
    _name->selectAll();
}

QStringList NewCasePage::take_pending_paths()
{
    QStringList out;
    out.swap(_pending);
    _refresh_count();
    return out;
}

void NewCasePage::_refresh_count()
{
    if (_pending.isEmpty()) {
        _count->hide();
        return;
    }
    qsizetype n = 0;
    try {
        n = intake::expand_paths(_pending).size();
    } catch (const std::exception& e) {
        logger.warning(
            QStringLiteral("NewCasePage: could not count drop — %1").arg(redact_text(QString::fromUtf8(e.what()))));
        _count->hide();
        return;
    }
    _count->setText(qh::trn("%n file(s) will be added", nullptr, static_cast<int>(n)));
    _count->setVisible(n > 0);
}

QVariantMap NewCasePage::payload() const
{
    QVariantMap metadata;
    metadata.insert(QStringLiteral("case_number"), _number->text().trimmed());
    metadata.insert(QStringLiteral("court"), _court->text().trimmed());
    metadata.insert(QStringLiteral("ocr_enabled"), _ocr->isChecked() ? QStringLiteral("1") : QString());
    metadata.insert(QStringLiteral("future_autocopy"),
                    _future->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    const QString prefix = _bates_prefix->text().trimmed();
    const bool default_bates = prefix.isEmpty() && _bates_start->value() == BATES_DEFAULT_START &&
        _bates_digits->value() == BATES_DEFAULT_DIGITS;
    if (!default_bates) {
        metadata.insert(QStringLiteral("bates_prefix"), prefix);
        metadata.insert(QStringLiteral("bates_start"), QString::number(_bates_start->value()));
        metadata.insert(QStringLiteral("bates_digits"), QString::number(_bates_digits->value()));
    }
    QVariantMap out;
    out.insert(QStringLiteral("case_name"), _name->text().trimmed());
    out.insert(QStringLiteral("base_dir"), _base_dir);
    out.insert(QStringLiteral("metadata"), metadata);
    out.insert(QStringLiteral("auto_sort"), _auto_sort->isChecked());
    out.insert(QStringLiteral("copy_linked"), _copy_linked->isChecked());
    return out;
}

void NewCasePage::_on_create()
{
    if (_name->text().trimmed().isEmpty())
        return;
    emit create_requested(payload());
}

void NewCasePage::show_error(const QString& message)
{
    _error->setText(message);
    _error->setVisible(!message.isEmpty());
}

QString NewCasePage::error_text() const { return _error->text(); }

} // namespace start_screen
