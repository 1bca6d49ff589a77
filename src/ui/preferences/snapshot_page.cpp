/*
 * Works out which folder snapshots go to and lets the user change that folder and the other
 * snapshot options. An empty folder setting is a real choice: it means the open case's own folder,
 * or one beside the cases when no lasting case is open. Typed and browsed folders both pass
 * through apply_dir(), which validates before it stores, while format, resolution and clipboard
 * are written through snapshot_settings as soon as they change. Working out a folder and creating
 * it are separate steps, and only the latter touches the disk and falls back to other places.
 */
#include "ui/preferences/snapshot_page.h"

#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"
#include "ui/preferences/general_page.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QUrl>

namespace {

Logger& logger = get_logger(QStringLiteral("ui.preferences.snapshots"));

const QString SCREENSHOTS = QStringLiteral("Images/Screenshots");

// Turns typed text into a clean absolute path. With the home "/home/ana", "~/Shots" loses its
// first character and becomes "/home/ana/Shots"; "~bob/Shots" is not expanded and counts as a
// relative name. Callers deal with blank text first, since blank means "use the default".
QString expanded(const QString& text)
{
    QString path = text.trimmed();
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

DatabaseManager* db_or_context(DatabaseManager* db) { return db ? db : context().database_manager.data(); }

QLabel* note_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #a0a4a8;"));
    return label;
}

} // namespace

namespace snapshot_folder {

// Climbs from the path to the root and compares each folder name with "Cache", letter case
// included. "/data/Cache/shots" matches on its second step, while "/data/MyCache" does not match
// at all. Only names are compared, so the folder need not exist.
bool is_inside_cache(const QString& path)
{
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QSet<QString> visited;
    // The set of visited paths ends the climb even if a path's parent is the path itself and
    // isRoot() does not report it as a root.
    while (!visited.contains(at)) {
        visited.insert(at);
        if (QFileInfo(at).fileName() == QLatin1String("Cache"))
            return true;
        if (QDir(at).isRoot())
            break;
        at = QFileInfo(at).absolutePath();
    }
    return false;
}

// An empty result means the folder is accepted; otherwise it holds the translated reason to show.
// The tests run in order and the first that fails picks the message, so a path with several
// problems is reported by where it lies before its write access is considered.
std::optional<QString> validate_snapshot_dir(const QString& text)
{
    // Blank text passes, because storing it is how the user goes back to the default folder.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QString path = expanded(text);
    if (cache_folder::is_filesystem_root(path))
        return qh::tr("That is the root of a drive. Choose a folder inside it.");
    if (cache_folder::is_home_dir(path))
        return qh::tr("That is your home folder. Choose a folder inside it.");
    // A snapshot filed in another bucket would be taken for evidence of that kind.
    if (const std::optional<QString> bucket = cache_folder::evidence_bucket_for(path);
        bucket && *bucket != QLatin1String("Images"))
        return qh::tr("That is inside a case's {bucket} folder, where files are treated as evidence. Choose "
                      "another folder.",
                      {{QStringLiteral("bucket"), *bucket}});
    if (is_inside_cache(path))
        return qh::tr("That is the cache folder, which is cleared automatically. Choose a folder your snapshots "
                      "will survive in.");
    if (!cache_folder::is_writable(path))
        return qh::tr("QuillHarbor cannot write there. Choose a folder you have permission to write to.");
    return std::nullopt;
}

// A missing database and a setting never stored both give an empty string, which callers read as
// "not configured". The text comes back as it was stored, with any "~" still in it.
QString stored_snapshot_dir(DatabaseManager* db)
{
    db = db_or_context(db);
    if (!db)
        return {};
    return db->get_preference(QLatin1String(snapshot_settings::KEY_DIR)).value_or(QString());
}

void set_stored_snapshot_dir(const QString& text, DatabaseManager* db)
{
    db = db_or_context(db);
    if (!db) {
        logger.warning(QStringLiteral("snapshot folder not stored: no database"));
        return;
    }
    // Stored trimmed but not expanded, so "~/Shots" stays short in the field and follows the home
    // folder when it is resolved.
    db->set_preference(QLatin1String(snapshot_settings::KEY_DIR), text.trimmed());
}

// Empty unless a project is open and has a folder, so callers need a single check for all the
// cases without one.
std::optional<QString> current_project_dir(DatabaseManager* db)
{
    db = db_or_context(db);
    if (db && db->has_project() && !db->get_project_dir().isEmpty())
        return db->get_project_dir();
    return std::nullopt;
}

QString default_dir_for(const std::optional<QString>& case_dir, DatabaseManager* db)
{
    // A blank-slate canvas is thrown away with its folder: its snapshots go
    // where the cases live.
    if (case_dir && !case_dir->isEmpty() && !case_layout::is_scratch(*case_dir))
        return QDir(*case_dir).filePath(SCREENSHOTS);
    db = db_or_context(db);
    // For a case in "/work/Smith" the branch above gives "/work/Smith/Images/Screenshots"; here
    // the same subfolder is placed under the folder that holds the cases, or under the home folder
    // without a database.
    return QDir(db ? db->get_base_cases_dir() : QDir::homePath()).filePath(SCREENSHOTS);
}

// Only names the folder in force; it neither creates it nor checks that it exists. Use
// ensure_dir() before writing or opening.
QString resolve_dir(DatabaseManager* db)
{
    const QString configured = stored_snapshot_dir(db).trimmed();
    if (!configured.isEmpty())
        return expanded(configured);
    return default_dir_for(current_project_dir(db), db);
}

// Collects candidate folders from most to least wanted and returns the first that exists or can be
// created. The result can therefore differ from resolve_dir() when the preferred folder cannot be
// made, and it is empty when all candidates fail.
std::optional<QString> ensure_dir(DatabaseManager* db)
{
    QStringList tries;
    const QString configured = stored_snapshot_dir(db).trimmed();
    if (!configured.isEmpty())
        tries << expanded(configured);
    if (const std::optional<QString> case_dir = current_project_dir(db);
        case_dir && !case_layout::is_scratch(*case_dir)) {
        tries << QDir(*case_dir).filePath(SCREENSHOTS);
        // A second place within the case is tried before the shared folder, so the snapshots still
        // stay with their case if the first cannot be made.
        tries << QDir(*case_dir).filePath(QStringLiteral("Scrap"));
    }
    tries << default_dir_for(std::nullopt, db);
    // Candidates can coincide, for example when the configured folder is the shared one. Removing
    // repeats keeps a failing folder from being tried and logged twice; the order of the rest is
    // kept.
    tries.removeDuplicates();
    for (const QString& folder : tries) {
        if (QDir().mkpath(folder))
            return folder;
        logger.warning(QStringLiteral("cannot write screenshots there: %1").arg(redact_path(folder)));
    }
    return std::nullopt;
}

} // namespace snapshot_folder

SnapshotPage::SnapshotPage(DatabaseManager* preferences, QWidget* parent)
    : PreferencePage(parent), m_preferences(preferences)
{
    setObjectName(QStringLiteral("snapshot_page"));
    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(qh::tr("Screenshots"), this);
    heading->setObjectName(QStringLiteral("preferences_page_title"));
    heading->setStyleSheet(QStringLiteral("color: #6cb0ef; font-weight: bold; font-size: 14px;"));
    column->addWidget(heading);

    auto* form = new QFormLayout;
    column->addLayout(form);
    auto* dir_row = new QHBoxLayout;
    dir_edit = new QLineEdit(this);
    dir_edit->setObjectName(QStringLiteral("snapshot_dir_edit"));
    browse_button = new QPushButton(qh::tr("Browse…"), this);
    dir_row->addWidget(dir_edit, 1);
    dir_row->addWidget(browse_button);
    form->addRow(qh::tr("Save snapshots to:"), dir_row);

    format_box = new QComboBox(this);
    format_box->setObjectName(QStringLiteral("snapshot_format_box"));
    // Each entry carries its key as item data, and later lookups go by that key, so translated
    // labels and the order of the list do not affect what is stored.
    for (const snapshot_settings::SnapshotFormat& format : snapshot_settings::available_formats())
        format_box->addItem(format.label, format.key);
    form->addRow(qh::tr("Save as:"), format_box);
    format_note = note_label(QString(), this);
    form->addRow(QString(), format_note);

    dpi_box = new QComboBox(this);
    dpi_box->setObjectName(QStringLiteral("snapshot_dpi_box"));
    for (int dpi : snapshot_settings::DPI_CHOICES)
        dpi_box->addItem(dpi == snapshot_settings::DPI_SCREEN
                             ? qh::tr("Screen resolution")
                             : qh::tr("{dpi} DPI", {{QStringLiteral("dpi"), QString::number(dpi)}}),
                         dpi);
    form->addRow(qh::tr("Resolution:"), dpi_box);
    column->addWidget(note_label(
        qh::tr("Above screen resolution a window snapshot is redrawn, so it really is sharper, while a screen-area "
               "snapshot keeps its pixels and just records the resolution so it prints at the right size. Below "
               "screen resolution both are made smaller — pick 72 or 40 for a lighter file to email."),
        this));

    clipboard_box = new QCheckBox(qh::tr("Also copy each snapshot to the clipboard"), this);
    column->addWidget(clipboard_box);
    message_label = new QLabel(this);
    message_label->setWordWrap(true);
    message_label->setStyleSheet(QStringLiteral("color: #e74c3c;"));
    message_label->hide();
    column->addWidget(message_label);
    open_button = new QPushButton(qh::tr("Open snapshots folder"), this);
    open_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(open_button, 0, Qt::AlignRight);
    column->addWidget(note_label(qh::tr("Leave the location empty to keep each case's snapshots inside the case "
                                        "folder, where they travel with it when the case is exported."),
                                 this));
    column->addStretch(1);

    // Filled before anything is connected, so opening the page writes nothing.
    dir_edit->setText(snapshot_folder::stored_snapshot_dir(store()));
    refresh_placeholder();
    const int format_row = format_box->findData(snapshot_settings::stored_format().key);
    // findData() returns -1 for a stored key that is not offered, and the first entry is shown
    // instead. The setting itself stays as it was until the user picks another entry.
    format_box->setCurrentIndex(format_row >= 0 ? format_row : 0);
    // Called by hand, because the handler that updates the note is not connected yet.
    show_format_note();
    const int dpi_row = dpi_box->findData(snapshot_settings::stored_dpi());
    dpi_box->setCurrentIndex(dpi_row >= 0 ? dpi_row : 0);
    clipboard_box->setChecked(snapshot_settings::stored_copies_to_clipboard());

    connect(dir_edit, &QLineEdit::editingFinished, this, &SnapshotPage::on_edit_finished);
    connect(browse_button, &QPushButton::clicked, this, &SnapshotPage::browse);
    connect(format_box, &QComboBox::currentIndexChanged, this, [this] {
        snapshot_settings::set_format(format_box->currentData().toString());
        show_format_note();
    });
    connect(dpi_box, &QComboBox::currentIndexChanged, this,
            [this] { snapshot_settings::set_dpi(dpi_box->currentData().toInt()); });
    connect(clipboard_box, &QCheckBox::toggled, this, [](bool on) { snapshot_settings::set_copies_to_clipboard(on); });
    connect(open_button, &QPushButton::clicked, this, &SnapshotPage::open_folder);
}

DatabaseManager* SnapshotPage::store() const { return db_or_context(m_preferences); }

// The hint names the folder used while the field is empty. It depends on the case open at the time
// of the call, so it is worked out again after a folder is accepted.
void SnapshotPage::refresh_placeholder()
{
    dir_edit->setPlaceholderText(
        snapshot_folder::default_dir_for(snapshot_folder::current_project_dir(store()), store()));
}

snapshot_settings::SnapshotFormat SnapshotPage::selected_format() const
{
    return snapshot_settings::format_for(format_box->currentData().toString());
}

// Returns false when the folder is refused: nothing is stored, the field goes back to the stored
// text and the reason is shown. On success the trimmed text is stored and an earlier message is
// cleared. setText() does not emit editingFinished, so neither path leads back into
// on_edit_finished().
bool SnapshotPage::apply_dir(const QString& text)
{
    if (const std::optional<QString> reason = snapshot_folder::validate_snapshot_dir(text)) {
        dir_edit->setText(snapshot_folder::stored_snapshot_dir(store()));
        show_message(*reason);
        return false;
    }
    const QString trimmed = text.trimmed();
    snapshot_folder::set_stored_snapshot_dir(trimmed, store());
    dir_edit->setText(trimmed);
    refresh_placeholder();
    show_message(QString());
    return true;
}

void SnapshotPage::show_message(const QString& text)
{
    message_label->setText(text);
    // Hidden when empty, so that it takes no room in the layout.
    message_label->setVisible(!text.isEmpty());
}

void SnapshotPage::show_format_note()
{
    const snapshot_settings::SnapshotFormat format = selected_format();
    // The note is source text, translated only here. The temporary from toUtf8() lives until the
    // end of this statement, so the pointer must not be kept beyond the call.
    format_note->setText(qh::tr(format.note.toUtf8().constData()));
}

void SnapshotPage::on_edit_finished()
{
    // editingFinished can also arrive when the field merely loses focus. Without this check, a
    // stored folder that has since become unwritable would be refused just because the user tabbed
    // through the field.
    if (dir_edit->text().trimmed() == snapshot_folder::stored_snapshot_dir(store()).trimmed())
        return;
    if (!apply_dir(dir_edit->text()))
        emit value_refused();
}

void SnapshotPage::browse()
{
    const QString now = snapshot_folder::resolve_dir(store());
    const QString chosen = QFileDialog::getExistingDirectory(this, qh::tr("Choose where to save snapshots"),
                                                             now.isEmpty() ? QDir::homePath() : now);
    // A cancelled dialog gives an empty string, which apply_dir() would take as a request to clear
    // the setting. A real choice is validated like typed text, but a refusal emits no
    // value_refused(), as no Enter was pressed in the field.
    if (!chosen.isEmpty())
        apply_dir(chosen);
}

void SnapshotPage::open_folder()
{
    // Creates the folder first, since a new case may not have one yet. If the preferred folder
    // cannot be made, the fallback that could be is opened; the message appears only when none
    // could.
    const std::optional<QString> folder = snapshot_folder::ensure_dir(store());
    if (!folder) {
        show_message(qh::tr("That folder cannot be created. Choose another one."));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(*folder));
}
