/*
 * Fills two settings pages from the database and writes their values back at different moments.
 * The case page stores a flag or folder as soon as it changes, while the export page keeps its
 * edits in the widgets until save() gathers them into one profile, which store_on_ok() triggers.
 * Both look up their database through the same helper on every access, so a null result has to be
 * expected each time. One table of export classes drives both the building of the export form and
 * the reading of it.
 */
#include "ui/preferences/project_pages.h"

#include "core/case/case_layout.h"
#include "core/case/export_defaults.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/settings/app_settings.h"
#include "core/storage/database_manager.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

namespace {

Logger& logger = get_logger(QStringLiteral("ui.preferences.project"));

// The manager handed to the page wins; otherwise the one in the application context is used.
// Either may be missing, so the result can be null and callers must check it or pass it on
// knowingly.
DatabaseManager* db_or_context(DatabaseManager* db) { return db ? db : context().database_manager.data(); }

// Gives a form meant for comparing two paths, not for showing or storing one. "C:/Cases/" and
// "c:/cases" come out equal on Windows, because the trailing slash is cleaned away and the case is
// folded. Symbolic links are not followed, so two routes to one folder still differ.
QString normalised(const QString& path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return clean.toCaseFolded();
#else
    return clean;
#endif
}

// The light greys of the headers and the folder are made for the dark
// sheet; on the light one they would all but vanish.
bool dark_theme()
{
    const std::unique_ptr<QSettings> settings = app_settings();
    // Missing settings and a missing value both count as dark; any stored text other than "dark"
    // counts as light.
    return !settings ||
        settings->value(QStringLiteral("appearance/theme"), QStringLiteral("dark")).toString() == QLatin1String("dark");
}

// The colour is chosen once, when the label is made, so a later theme change does not recolour a
// page that is already built.
QLabel* section_header(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; margin-top: 4px;")
                             .arg(dark_theme() ? QStringLiteral("#c8ccd0") : QStringLiteral("#4a4f55")));
    return label;
}

} // namespace

ProjectSetupPage::ProjectSetupPage(DatabaseManager* preferences, QWidget* parent)
    : PreferencePage(parent), m_preferences(preferences)
{
    setObjectName(QStringLiteral("project_setup_page"));
    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(qh::tr("Case Setup"), this);
    heading->setObjectName(QStringLiteral("preferences_page_title"));
    heading->setStyleSheet(QStringLiteral("color: #6cb0ef; font-weight: bold; font-size: 14px;"));
    column->addWidget(heading);
    auto* note = new QLabel(qh::tr("Defaults for new cases. Each case can still be set up differently when you create "
                                   "it; changing these does not alter existing cases."),
                            this);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #a0a4a8; margin-bottom: 6px;"));
    column->addWidget(note);

    column->addWidget(section_header(qh::tr("Case Folder"), this));
    auto* folder_row = new QHBoxLayout;
    folder_label = new QLabel(this);
    folder_label->setObjectName(QStringLiteral("cases_folder_label"));
    folder_label->setWordWrap(true);
    folder_label->setStyleSheet(
        QStringLiteral("color: %1;").arg(dark_theme() ? QStringLiteral("#d0d0d0") : QStringLiteral("#303030")));
    change_button = new QPushButton(qh::tr("Change…"), this);
    reset_button = new QPushButton(qh::tr("Reset"), this);
    reset_button->setToolTip(qh::tr("Use the default folder in Documents"));
    folder_row->addWidget(folder_label, 1);
    folder_row->addWidget(change_button);
    folder_row->addWidget(reset_button);
    column->addLayout(folder_row);
    column->addSpacing(10);

    column->addWidget(section_header(qh::tr("File Handling"), this));
    auto_sort_box = new QCheckBox(qh::tr("Automatically sort files into case folders"), this);
    auto_sort_box->setToolTip(qh::tr("Off: everything lands in the Scrap folder for you to sort."));
    copy_linked_box = new QCheckBox(qh::tr("Copy files into the Case Folder"), this);
    copy_linked_box->setToolTip(
        qh::tr("Off: files stay where they are and the case links to them. You can merge them into the case later."));
    ocr_box = new QCheckBox(qh::tr("Run text recognition (OCR) on imported documents"), this);
    for (QCheckBox* box : {auto_sort_box, copy_linked_box, ocr_box})
        column->addWidget(box);
    column->addStretch(1);

    // The boxes are filled before their signals are connected, so loading does not write the
    // values straight back. m_loading guards the same rule inside save_flags() and is cleared as
    // the very last step; a connection moved above this block would still write nothing.
    const CaseDefaults stored = case_defaults::load(store());
    auto_sort_box->setChecked(stored.auto_sort);
    copy_linked_box->setChecked(stored.copy_linked);
    ocr_box->setChecked(stored.ocr);
    // Touches both folder_label and reset_button, so it can run only after both exist.
    show_folder();
    for (QCheckBox* box : {auto_sort_box, copy_linked_box, ocr_box})
        connect(box, &QCheckBox::toggled, this, &ProjectSetupPage::save_flags);
    connect(change_button, &QPushButton::clicked, this, &ProjectSetupPage::change_folder);
    connect(reset_button, &QPushButton::clicked, this, &ProjectSetupPage::reset_folder);
    m_loading = false;
}

// Prefers the folder the database manager derives and falls back to the case layout's own when
// that is empty. show_folder() and reset_folder() both use this result, which keeps the state of
// the Reset button in step with what pressing it would store.
QString ProjectSetupPage::default_folder()
{
    const QString documents = DatabaseManager::qt_default_cases_dir();
    return documents.isEmpty() ? case_layout::default_base_dir() : documents;
}

DatabaseManager* ProjectSetupPage::store() const { return db_or_context(m_preferences); }

// An empty stored folder and a missing database both lead to the default, so the label and the
// folder dialog have a starting point even before anything was stored.
QString ProjectSetupPage::active_folder() const
{
    DatabaseManager* db = store();
    const QString folder = db ? db->get_base_cases_dir() : QString();
    return folder.isEmpty() ? default_folder() : folder;
}

// Combines what the boxes show with the one stored flag that has no box. save_flags() writes the
// whole struct, so without that reload a toggle of any box would replace the hidden flag with the
// struct's initial value.
CaseDefaults ProjectSetupPage::current_defaults() const
{
    CaseDefaults shown;
    shown.auto_sort = auto_sort_box->isChecked();
    shown.copy_linked = copy_linked_box->isChecked();
    shown.ocr = ocr_box->isChecked();
    // Not shown here: kept as stored.
    shown.future_autocopy = case_defaults::load(store()).future_autocopy;
    return shown;
}

void ProjectSetupPage::show_folder()
{
    const QString folder = QDir::cleanPath(active_folder());
    const QString home = QDir::cleanPath(QDir::homePath());
    // Only the home folder itself or a folder below it: a sibling whose name
    // merely starts with the home path shows in full.
    QString shown = folder;
    // With the home "/home/ana" (9 characters), "/home/ana/Cases" becomes "~" plus mid(9), that is
    // "~/Cases". A home of "/" is excluded, as the root folder would otherwise show as "~". The
    // shortening affects the label alone; the stored path stays whole.
    if (!home.isEmpty() && home != QLatin1String("/") && (folder == home || folder.startsWith(home + QLatin1Char('/'))))
        shown = QLatin1Char('~') + folder.mid(home.size());
    folder_label->setText(QDir::toNativeSeparators(shown));
    // Both sides are normalised, so a difference in letter case on Windows or macOS does not
    // enable a reset that would change nothing.
    reset_button->setEnabled(normalised(folder) != normalised(default_folder()));
}

// One toggle stores all the flags together, not just the one that changed.
void ProjectSetupPage::save_flags()
{
    if (m_loading)
        return;
    case_defaults::save(current_defaults(), store());
}

// Returns true only when the database took the folder. The label is refreshed from the store after
// that, so on failure it goes on showing the folder that is still in force. The error text may
// contain a path and is redacted before it is logged.
bool ProjectSetupPage::store_folder(const QString& folder)
{
    DatabaseManager* db = store();
    try {
        // Thrown into the handler just below, so a missing database takes the same logging and
        // return path as a failed write.
        if (!db)
            throw std::runtime_error("no global database");
        db->set_base_cases_dir(folder);
    } catch (const std::exception& error) {
        logger.warning(QStringLiteral("Case Setup: the cases folder was not stored: %1")
                           .arg(redact_text(QString::fromUtf8(error.what()))));
        return false;
    }
    show_folder();
    return true;
}

void ProjectSetupPage::change_folder()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, qh::tr("Choose where new cases are created"),
                                                             active_folder());
    // The dialog returns an empty string when it is cancelled, which must leave the stored folder
    // alone.
    if (!chosen.isEmpty())
        store_folder(chosen);
}

void ProjectSetupPage::reset_folder()
{
    const QString folder = default_folder();
    // The folder is created before it is stored, so a failure here leaves the earlier setting
    // untouched. mkpath() makes missing parents too and succeeds when the folder already exists.
    // change_folder() needs no such step, as its dialog returns an existing directory.
    if (!QDir().mkpath(folder)) {
        logger.warning(
            QStringLiteral("Case Setup: the default cases folder could not be created: %1").arg(redact_text(folder)));
        return;
    }
    store_folder(folder);
}

namespace {

// Every class but the manifest, which every export includes, in page order.
struct LayoutRow
{
    case_export::ExportClass cls;
    // QT_TRANSLATE_NOOP only marks the text for the translation tools. The table is built at
    // program start, so the lookup waits until the constructor passes the label to qh::tr() and
    // gets the language then in force.
    const char* label; // untranslated
};

// The constructor and save() both walk this table, so a new entry gets a form row and is saved
// without further change here.
const LayoutRow LAYOUT_ROWS[] = {
    {case_export::ExportClass::DEPOSITIONS, QT_TRANSLATE_NOOP("QuillHarbor", "Depositions")},
    {case_export::ExportClass::EXHIBITS, QT_TRANSLATE_NOOP("QuillHarbor", "Exhibits")},
    {case_export::ExportClass::IMAGES, QT_TRANSLATE_NOOP("QuillHarbor", "Images")},
    {case_export::ExportClass::VIDEOS, QT_TRANSLATE_NOOP("QuillHarbor", "Other video")},
    {case_export::ExportClass::TRANSCRIPTS, QT_TRANSLATE_NOOP("QuillHarbor", "Loose transcripts")},
    {case_export::ExportClass::SCRAP, QT_TRANSLATE_NOOP("QuillHarbor", "Unsorted files")},
    {case_export::ExportClass::DESIGNATIONS, QT_TRANSLATE_NOOP("QuillHarbor", "Designations")},
    {case_export::ExportClass::REPORTS, QT_TRANSLATE_NOOP("QuillHarbor", "Reports")},
    {case_export::ExportClass::SLIDES, QT_TRANSLATE_NOOP("QuillHarbor", "Slides")},
};

} // namespace

ExportLayoutPage::ExportLayoutPage(DatabaseManager* preferences, QWidget* parent)
    : PreferencePage(parent), m_preferences(preferences)
{
    setObjectName(QStringLiteral("export_layout_page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto* note = new QLabel(
        qh::tr("Folder names a new export starts with. Each export can still change them; a blank name leaves that "
               "folder out."),
        this);
    note->setWordWrap(true);
    column->addWidget(note);

    auto* destination_row = new QHBoxLayout;
    destination_row->addWidget(new QLabel(qh::tr("Save exports to"), this));
    destination_edit = new QLineEdit(this);
    // The default is only a hint in an empty field. The field's text stays empty and is saved as
    // empty, not as the default path.
    destination_edit->setPlaceholderText(export_defaults::default_destination());
    browse_button = new QPushButton(qh::tr("Browse…"), this);
    destination_row->addWidget(destination_edit, 1);
    destination_row->addWidget(browse_button);
    column->addLayout(destination_row);

    auto* form = new QFormLayout;
    form->setHorizontalSpacing(12);
    column->addLayout(form);
    const case_export::ExportDefaults profile = export_defaults::load(store());
    destination_edit->setText(profile.destination);
    for (const LayoutRow& spec : LAYOUT_ROWS) {
        Row row;
        row.box = new QCheckBox(qh::tr(spec.label), this);
        row.name = new QLineEdit(this);
        row.name->setPlaceholderText(qh::tr("folder name"));
        row.box->setChecked(profile.enabled.contains(spec.cls));
        row.name->setText(profile.folders.value(spec.cls));
        // Set by hand once, because the connection below reports only later toggles. A disabled
        // field keeps its text, so unticking a class and ticking it again brings its name back,
        // and save() stores the name in either state.
        row.name->setEnabled(row.box->isChecked());
        connect(row.box, &QCheckBox::toggled, row.name, &QLineEdit::setEnabled);
        form->addRow(row.box, row.name);
        // Keyed by the class's text form, which save() must use as well to find the row again.
        m_rows.insert(case_export::to_string(spec.cls), row);
    }
    auto* closing = new QLabel(
        qh::tr("Copied folders hold files already in the case. The rest are generated when the export runs."), this);
    closing->setWordWrap(true);
    column->addWidget(closing);
    column->addStretch(1);
    connect(browse_button, &QPushButton::clicked, this, &ExportLayoutPage::browse);
}

DatabaseManager* ExportLayoutPage::store() const { return db_or_context(m_preferences); }

// Builds a complete profile from the widgets instead of changing the stored one, so every field it
// should carry has to be set here.
bool ExportLayoutPage::save()
{
    case_export::ExportDefaults profile;
    profile.destination = destination_edit->text().trimmed();
    // Drops whatever classes a new ExportDefaults starts with; otherwise an unticked box could
    // leave its class enabled.
    profile.enabled.clear();
    for (const LayoutRow& spec : LAYOUT_ROWS) {
        // value() would return a Row of null pointers for an unknown key. The pointers can be used
        // unchecked only because the constructor inserted a row for each entry of the same table.
        const Row row = m_rows.value(case_export::to_string(spec.cls));
        profile.folders.insert(spec.cls, row.name->text());
        if (row.box->isChecked())
            profile.enabled.insert(spec.cls);
    }
    // The manifest has no row on the page, so its empty folder name and its place among the
    // enabled classes are added by hand.
    profile.folders.insert(case_export::ExportClass::MANIFEST, QString());
    profile.enabled.insert(case_export::ExportClass::MANIFEST);
    return export_defaults::save(profile, store());
}

void ExportLayoutPage::browse()
{
    // Starts from the text now in the field, even if it was never saved. The choice only fills the
    // field; it reaches the database when save() runs.
    const QString typed = destination_edit->text().trimmed();
    const QString chosen = QFileDialog::getExistingDirectory(this, qh::tr("Choose where exports are saved"),
                                                             typed.isEmpty() ? export_defaults::default_destination()
                                                                             : typed);
    if (!chosen.isEmpty())
        destination_edit->setText(chosen);
}
