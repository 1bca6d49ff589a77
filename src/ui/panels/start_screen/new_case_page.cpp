/*
 * Collects a new case's name, base folder, options and metadata in a form and emits them as one
 * request through create_requested. Edits to the name or the base folder run refresh_preview,
 * which recomputes the full location text, and then show_preview, which fits it to the button's
 * width. Dropped files wait in m_pending, apart from the request: prefill_from_drop replaces that
 * list and take_pending_paths hands it over and empties it. An error put up with show_error stays
 * until the name changes or another message replaces it.
 */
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
#include "ui/widgets/start_screen/start_screen_look.h"
#include "ui/widgets/start_screen/start_screen_palette.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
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
    start_screen::set_sheet(
        label, QStringLiteral("color: %1; font-size: 12px; background: transparent;").arg(QLatin1String(TEXT_MUTED)));
    return label;
}

// An existing folder gives its whole name, dots included. Anything else, a path that does not
// exist among them, loses only its last suffix: "brief.v2.pdf" gives "brief.v2".
QString guess_name(const QString& path)
{
    // Cleaning drops a trailing slash; with it left on, fileName() of "/in/Smith/" would be empty.
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QFileInfo info(clean);
    if (info.isDir())
        return info.fileName();
    return info.completeBaseName();
}

} // namespace

// Signals are connected after all the widgets exist, because the slots reach across several of
// them.
NewCasePage::NewCasePage(DatabaseManager* preferences, QWidget* parent) : QWidget(parent)
{
    // Has to be set before the refresh_preview call that ends the constructor, which builds the
    // location from it.
    m_base_dir = case_layout::base_cases_dir();
    // Read once, to seed the check boxes: later changes to the stored defaults do not reach a page
    // already built, and ticking a box here writes nothing back.
    const CaseDefaults defaults = case_defaults::load(preferences);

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
    form->setContentsMargins(32, 0, 32, 8);
    form->setSpacing(0);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(1, 1);
    m_name = styled_input(qh::tr("New Case Name"), body);
    m_location = path_button(QString(), body);
    // A long folder never widens the page: the preview is cut to the button.
    m_location->setSizePolicy(QSizePolicy::Ignored, m_location->sizePolicy().verticalPolicy());
    // The width is known only after layout has run and changes with the window, so the text is
    // fitted again from eventFilter.
    m_location->installEventFilter(this);
    m_count = new QLabel(body);
    start_screen::set_sheet(
        m_count,
        QStringLiteral("color: %1; font-size: 11px; background: transparent;").arg(QLatin1String(TEXT_ACCENT)));
    m_count->hide();
    name_note = new QLabel(body);
    name_note->setWordWrap(true);
    start_screen::set_sheet(
        name_note,
        QStringLiteral("color: %1; font-size: 11px; background: transparent;").arg(QLatin1String(TEXT_MUTED)));
    name_note->hide();
    // Both notes share one grid cell. A hidden label takes no room in its layout, so either can
    // come and go without leaving a gap for itself.
    auto* notes = new QVBoxLayout();
    notes->setContentsMargins(0, 0, 0, 0);
    notes->setSpacing(4);
    notes->addWidget(name_note);
    notes->addWidget(m_count);
    m_number = styled_input(QStringLiteral("CV-0000-0000"), body);
    m_court = styled_input(qh::tr("Court / Jurisdiction"), body);
    grid->addWidget(field_label(qh::tr("Case Name:"), body), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(field_label(qh::tr("Case Location:"), body), 1, 0);
    grid->addWidget(m_location, 1, 1);
    grid->addLayout(notes, 2, 1);
    grid->addWidget(field_label(qh::tr("Case Number / Docket:"), body), 3, 0);
    grid->addWidget(m_number, 3, 1);
    grid->addWidget(field_label(qh::tr("Court / Jurisdiction:"), body), 4, 0);
    grid->addWidget(m_court, 4, 1);
    form->addLayout(grid);
    form->addSpacing(16);

    m_auto_sort = setup_check_box(qh::tr("Automatic Sort Files (not placed in scrap bin)"), defaults.auto_sort, body);
    m_copy_linked = setup_check_box(qh::tr("Copy all linked files into Case Folder"), defaults.copy_linked, body);
    m_ocr = setup_check_box(qh::tr("Automatic OCR Text Recognition"), defaults.ocr, body);
    m_ocr->setToolTip(qh::tr("Text recognition runs when the OCR engine is available."));
    m_future = setup_check_box(qh::tr("Future linked files automatically copy into Case Folder"),
                               defaults.future_autocopy, body);
    for (QCheckBox* box : {m_auto_sort, m_copy_linked, m_ocr, m_future})
        form->addWidget(box);
    form->addSpacing(10);

    m_more = disclosure_btn(qh::tr("More Options ▸"), body);
    // Its words whole in the style sheet's font, the arrow included.
    m_more->ensurePolished();
    m_more->setMinimumWidth(m_more->fontMetrics().horizontalAdvance(m_more->text()) + 6);
    form->addWidget(m_more, 0, Qt::AlignLeft);
    m_more_box = new QWidget(body);
    // See-through like the form it opens in: the theme's face would show as a
    // strip cut off at the last field.
    m_more_box->setObjectName(QStringLiteral("new_case_more"));
    start_screen::set_sheet(m_more_box, QStringLiteral("#new_case_more { background: transparent; }"));
    auto* more_grid = new QGridLayout(m_more_box);
    more_grid->setContentsMargins(0, 6, 0, 0);
    more_grid->setHorizontalSpacing(12);
    more_grid->setVerticalSpacing(10);
    more_grid->setColumnStretch(1, 1);
    m_bates_prefix = styled_input(QStringLiteral("Bates"), m_more_box);
    // The upper limit of 999999999 stays below 2147483647, the largest value of the int that a
    // QSpinBox holds.
    m_bates_start = styled_spin(0, 999999999, BATES_DEFAULT_START, m_more_box);
    m_bates_digits = styled_spin(1, 20, BATES_DEFAULT_DIGITS, m_more_box);
    more_grid->addWidget(field_label(qh::tr("Bates Prefix:"), m_more_box), 0, 0);
    more_grid->addWidget(m_bates_prefix, 0, 1);
    more_grid->addWidget(field_label(qh::tr("Bates Start Number:"), m_more_box), 1, 0);
    more_grid->addWidget(m_bates_start, 1, 1);
    more_grid->addWidget(field_label(qh::tr("Bates Digits:"), m_more_box), 2, 0);
    more_grid->addWidget(m_bates_digits, 2, 1);
    // Closing the box only hides the fields. payload() still reads them, so a prefix typed before
    // closing goes into the request.
    m_more_box->hide();
    form->addWidget(m_more_box);

    m_error = new QLabel(body);
    m_error->setWordWrap(true);
    start_screen::set_sheet(m_error, QStringLiteral("color: #e06c6c; font-size: 12px; background: transparent;"));
    m_error->hide();
    form->addSpacing(12);
    form->addWidget(m_error);

    form->addStretch(1);

    // Under the form, never scrolled away: on a laptop's short screen the
    // fields scroll and "Create New Case" stays in sight.
    auto* actions = new QHBoxLayout();
    actions->setContentsMargins(32, 12, 32, 16);
    m_create = accent_btn(qh::tr("Create New Case"), this);
    // Matches the empty name field; on_name_changed keeps the two in step from here on.
    m_create->setEnabled(false);
    m_cancel = grey_btn(qh::tr("Back / Cancel"), this);
    // Return presses the focused one as Space does.
    m_create->setAutoDefault(true);
    m_cancel->setAutoDefault(true);
    actions->addWidget(m_create);
    actions->addStretch(1);
    actions->addWidget(m_cancel);
    outer->addLayout(actions);

    // textChanged also fires for setText, so a name filled in by prefill_from_drop takes the same
    // path as a typed one.
    connect(m_name, &QLineEdit::textChanged, this, &NewCasePage::on_name_changed);
    connect(m_location, &QPushButton::clicked, this, &NewCasePage::choose_folder);
    connect(m_more, &QPushButton::toggled, this, &NewCasePage::toggle_more);
    connect(m_create, &QPushButton::clicked, this, &NewCasePage::on_create);
    // Return in a field creates the case as the button does (nothing without a name).
    for (QLineEdit* field : {m_name, m_number, m_court, m_bates_prefix})
        connect(field, &QLineEdit::returnPressed, this, &NewCasePage::on_create);
    // Cancelling is only passed on: the typed fields and the pending files stay as they are.
    connect(m_cancel, &QPushButton::clicked, this, &NewCasePage::cancelled);
    // No text has changed yet, so the first preview has to be asked for.
    refresh_preview();
}

// Uses the trimmed name, as payload() does, so the preview and the request start from the same
// words.
QString NewCasePage::location_preview() const
{
    QString name = m_name->text().trimmed();
    // Only a preview: Create stays disabled until a name is typed, so the
    // stand-in name is read in the window's language.
    if (name.isEmpty())
        name = qh::tr("New Case Name");
    return home_relative(case_layout::case_dir(name, m_base_dir));
}

// Only watches: the event still goes on to the button.
bool NewCasePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_location && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        show_preview();
    return QWidget::eventFilter(watched, event);
}

// Fits m_preview to the button without altering it, so a button that grows again can show the part
// that was cut. While the button is not visible the whole text is set, and its show event brings
// the fitting.
void NewCasePage::show_preview()
{
    // The button's padding and border, as its style sheet sets them.
    constexpr int FRAME = 22;
    const int room = m_location->width() - FRAME;
    const QFontMetrics metrics(m_location->font());
    QString shown = m_preview;
    if (m_location->isVisible() && room > 0 && metrics.horizontalAdvance(m_preview) > room) {
        // The base folder gives way first; the case folder's name stays whole while it fits.
        const qsizetype slash = m_preview.lastIndexOf(QLatin1Char('/'));
        const QString name = slash < 0 ? QString() : m_preview.mid(slash);
        const int head_room = room - metrics.horizontalAdvance(name);
        // With room 150 and "/Smith" 40 wide, the base folder gets 110 and is shortened in its
        // middle. If less than "~…" would be left for it, the whole path is cut from the left,
        // which keeps the end of the case name. Without a slash, left(-1) returns the full text
        // and name is empty, so the text is shortened as one piece.
        shown = head_room > metrics.horizontalAdvance(QStringLiteral("~…"))
            ? metrics.elidedText(m_preview.left(slash), Qt::ElideMiddle, head_room) + name
            : metrics.elidedText(m_preview, Qt::ElideLeft, room);
    }
    if (m_location->text() != shown)
        m_location->setText(shown);
}

// m_preview must be renewed before show_preview, which only reads it.
void NewCasePage::refresh_preview()
{
    m_preview = location_preview();
    show_preview();
    // Said before the case is made: the folder and the title carry the safe name.
    const QString typed = m_name->text().trimmed();
    const QString safe = case_layout::safe_case_name(typed);
    // Spaces around the name do not count as a difference, and a blank field shows no note
    // whatever the safe name for it is.
    const bool differs = !typed.isEmpty() && safe != typed;
    name_note->setText(differs ? qh::tr("The folder will be named \"{name}\": characters that folder names cannot "
                                        "hold are left out.",
                                        {{QStringLiteral("name"), safe}})
                               : QString());
    name_note->setVisible(differs);
}

// The folder is taken as given, without a check that it exists. It becomes the base in the request
// and the place where the folder dialog next opens.
void NewCasePage::set_base_dir(const QString& folder)
{
    m_base_dir = folder;
    refresh_preview();
}

void NewCasePage::on_name_changed()
{
    // A name of spaces alone counts as empty, the same test on_create makes.
    m_create->setEnabled(!m_name->text().trimmed().isEmpty());
    // The message belonged to an attempt with the former name.
    m_error->hide();
    m_error->clear();
    refresh_preview();
}

void NewCasePage::choose_folder()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, qh::tr("Choose base folder for new case"),
                                                             m_base_dir);
    // A cancelled dialog returns an empty string, and the former base folder stays.
    if (!chosen.isEmpty())
        set_base_dir(chosen);
}

void NewCasePage::toggle_more(bool open)
{
    m_more_box->setVisible(open);
    m_more->setText(open ? qh::tr("More Options ▾") : qh::tr("More Options ▸"));
}

// Each drop replaces the files of the one before, and empty paths are skipped. The first file
// suggests the name, but only into a blank field: "/in/Smith.pdf" followed by "/in/b.txt" suggests
// "Smith".
void NewCasePage::prefill_from_drop(const QStringList& paths)
{
    m_pending.clear();
    for (const QString& p : paths) {
        if (!p.isEmpty())
            m_pending.append(p);
    }
    // Comes before the early return, so an empty drop clears the old count and a drop onto a typed
    // name still shows its own.
    refresh_count();
    if (m_pending.isEmpty() || !m_name->text().trimmed().isEmpty())
        return;
    m_name->setText(guess_name(m_pending.first()));
    m_name->setFocus();
    // With the suggestion selected, the first key typed replaces it.
    m_name->selectAll();
}

// The caller takes over the list: a second call returns nothing until another drop arrives, and
// the count label goes with the files.
QStringList NewCasePage::take_pending_paths()
{
    QStringList out;
    out.swap(m_pending);
    refresh_count();
    return out;
}

void NewCasePage::refresh_count()
{
    if (m_pending.isEmpty()) {
        m_count->hide();
        return;
    }
    qsizetype n = 0;
    try {
        // Counts what the paths expand to, which can differ from the number of entries in
        // m_pending.
        n = intake::expand_paths(m_pending).size();
    } catch (const std::exception& e) {
        // A failed count costs only the label; m_pending keeps its files.
        logger.warning(
            QStringLiteral("NewCasePage: could not count drop — %1").arg(redact_text(QString::fromUtf8(e.what()))));
        m_count->hide();
        return;
    }
    m_count->setText(qh::trn("%n file(s) will be added", nullptr, static_cast<int>(n)));
    // Paths that expand to nothing show no "0 files" line.
    m_count->setVisible(n > 0);
}

NewCaseRequest NewCasePage::payload() const
{
    QVariantMap metadata;
    metadata.insert(QStringLiteral("case_number"), m_number->text().trimmed());
    metadata.insert(QStringLiteral("court"), m_court->text().trimmed());
    // Off is an empty string here but "0" for the next key; "1" means on for both.
    metadata.insert(QStringLiteral("ocr_enabled"), m_ocr->isChecked() ? QStringLiteral("1") : QString());
    metadata.insert(QStringLiteral("future_autocopy"),
                    m_future->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    const QString prefix = m_bates_prefix->text().trimmed();
    // The three Bates keys go in together or not at all. Changing only the digits also writes the
    // start number and an empty prefix, while values set back to the defaults leave all three out.
    const bool default_bates = prefix.isEmpty() && m_bates_start->value() == BATES_DEFAULT_START &&
        m_bates_digits->value() == BATES_DEFAULT_DIGITS;
    if (!default_bates) {
        metadata.insert(QStringLiteral("bates_prefix"), prefix);
        metadata.insert(QStringLiteral("bates_start"), QString::number(m_bates_start->value()));
        metadata.insert(QStringLiteral("bates_digits"), QString::number(m_bates_digits->value()));
    }
    NewCaseRequest out;
    out.case_name = m_name->text().trimmed();
    out.base_dir = m_base_dir;
    out.metadata = metadata;
    out.auto_sort = m_auto_sort->isChecked();
    out.copy_linked = m_copy_linked->isChecked();
    return out;
}

void NewCasePage::on_create()
{
    // Return in a field arrives here even while the button is disabled, so the name is tested
    // again.
    if (m_name->text().trimmed().isEmpty())
        return;
    emit create_requested(payload());
}

// An empty message hides the label.
void NewCasePage::show_error(const QString& message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}

QString NewCasePage::error_text() const { return m_error->text(); }

} // namespace start_screen
