/*
 * Lets the user pick where derived files are cached and how much disk space stays free, shows the
 * size of the cache and clears it. A new location is validated, created and stored, then the
 * remembered session root is invalidated before refresh() redraws the page from the stored
 * settings. Sizes are measured by jobs on a single-thread pool. Page and jobs share an atomic
 * generation number: a new measurement or shutdown() raises it, which stops older walks and makes
 * their late results count for nothing.
 */
#include "ui/preferences/general_page.h"

#include "core/cache/cache_layout.h"
#include "core/cache/cache_store.h"
#include "core/cache/case_cache.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QStandardPaths>
#include <QThreadPool>

namespace {

Logger& logger = get_logger(QStringLiteral("ui.preferences.general"));

const QString CACHE_FOLDER = QStringLiteral("Cache");
const QStringList BUCKETS{QStringLiteral("Exhibits"),    QStringLiteral("Videos"), QStringLiteral("Images"),
                          QStringLiteral("Transcripts"), QStringLiteral("Clips"),  QStringLiteral("Reports"),
                          QStringLiteral("Exports"),     QStringLiteral("Scrap")};

// Turns typed text into a clean absolute path. With the home folder /home/u, "~/cache" loses its
// tilde and becomes /home/u/cache. Other forms such as "~name" are not expanded and are taken as
// relative to the current directory.
QString expanded(const QString& text)
{
    QString path = text.trimmed();
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// For comparing paths only: the case-folded form must not be used to open or store a folder.
QString folded(const QString& path)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return QDir::cleanPath(path).toCaseFolded();
#else
    return QDir::cleanPath(path);
#endif
}

QStringList entries_of(const QString& folder)
{
    // Hidden and system entries are listed too, so a folder holding nothing but dot files does not
    // pass for an empty one.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

bool holds_project_file(const QString& folder)
{
    for (const QString& name : entries_of(folder))
        if (name.toLower().endsWith(QLatin1String(".qhproj")))
            return true;
    return false;
}

// A case folder is known by its project file or by two of its buckets.
bool looks_like_case_dir(const QString& folder)
{
    if (holds_project_file(folder))
        return true;
    // One bucket name proves little, since a home folder often has a "Videos" folder of its own.
    // "Videos" beside "Exhibits" counts two and makes the parent a case folder.
    int buckets = 0;
    for (const QString& name : entries_of(folder))
        if (BUCKETS.contains(name))
            ++buckets;
    return buckets >= 2;
}

// The cache writes its marker into the root first; a root that already held
// the user's files would expose them to clearing and eviction.
bool has_other_content(const QString& folder)
{
    // A folder that does not exist yet has nothing to lose, and a root the cache has already
    // marked may be chosen again with its entries in it.
    if (!QFileInfo(folder).isDir() || derived_cache::is_our_root(folder))
        return false;
    for (const QString& name : entries_of(folder))
        if (name != QLatin1String(derived_cache::ROOT_MARKER))
            return true;
    return false;
}

QString write_refusal()
{
    return qh::tr("QuillHarbor cannot write there. Choose a folder you have permission to write to.");
}

// A size walk on the page's pool; its generation is checked before and
// after the walk, and the page checks it again on arrival.
class SizeJob : public QRunnable
{
public:
    // The shared pointer keeps the counter alive for as long as the job needs it. The job also
    // takes charge of the signals object, which has no parent.
    SizeJob(int generation, QString root, std::shared_ptr<std::atomic<int>> current, CacheSizeSignals* signals_object)
        : m_generation(generation), m_root(std::move(root)), m_current(std::move(current)), m_out(signals_object)
    {
        setAutoDelete(true);
    }
    // Runs on the worker thread after run(), or when the pool drops the job before it started.
    // deleteLater() leaves the deletion to the thread the signals object lives in.
    ~SizeJob() override { m_out->deleteLater(); }

    void run() override
    {
        const auto superseded = [this] { return m_current->load() != m_generation; };
        if (superseded())
            return;
        // The same test serves as the walk's cancel check, so an outdated walk stops at the next
        // folder instead of reading the whole tree.
        const std::optional<qint64> total = cache_folder::directory_size(m_root, superseded);
        if (superseded())
            return;
        // The signal carries plain values, so a missing total travels as 0 with the flag false,
        // distinct from a true size of 0.
        emit m_out->done(m_generation, total.value_or(0), total.has_value());
    }

private:
    int m_generation;
    QString m_root;
    std::shared_ptr<std::atomic<int>> m_current;
    CacheSizeSignals* m_out;
};

} // namespace

namespace cache_folder {

bool is_filesystem_root(const QString& path) { return QDir(path).isRoot(); }

bool is_home_dir(const QString& path)
{
    const QString home = QDir::homePath();
    return !home.isEmpty() && folded(path) == folded(home);
}

// Climbs from the path towards the root and tests each folder name together with its parent. For
// /cases/c1/Exhibits/new, "new" is no bucket; "Exhibits" is, and if /cases/c1 looks like a case
// the result is "Exhibits". The path itself need not exist, as only names and the parent's listing
// are examined.
std::optional<QString> evidence_bucket_for(const QString& path)
{
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QSet<QString> visited;
    // Ends the climb if a parent path ever repeats, in addition to the stop at the root.
    while (!visited.contains(at)) {
        visited.insert(at);
        const QFileInfo info(at);
        if (QDir(at).isRoot())
            break;
        const QString parent = info.absolutePath();
        if (BUCKETS.contains(info.fileName()) && looks_like_case_dir(parent))
            return info.fileName();
        at = parent;
    }
    return std::nullopt;
}

bool is_writable(const QString& path)
{
    // Testing the nearest existing ancestor answers for a folder still to be made without creating
    // it.
    const std::optional<QString> folder = derived_cache::nearest_existing(path);
    if (!folder)
        return false;
    // The process id keeps two running instances from using the same probe name. NewOnly makes the
    // open fail if the file already exists, so the probe never truncates or removes a file it did
    // not create.
    QFile probe(*folder + QStringLiteral("/.qh_write_probe_") + QString::number(QCoreApplication::applicationPid()));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

std::optional<QString> validate_cache_root(const QString& text)
{
    // Empty text is a valid choice: it means that no shared location is configured.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // The checks go from the path alone to the folder's contents, and the write probe comes last,
    // so a location refused for another reason is never written to. The first failing check
    // supplies the message.
    const QString path = expanded(text);
    if (is_filesystem_root(path))
        return qh::tr("That is the root of a drive. Choose a folder inside it.");
    if (is_home_dir(path))
        return qh::tr("That is your home folder. Choose a folder inside it.");
    if (QFileInfo(path).isDir() && holds_project_file(path))
        return qh::tr("That is a case folder. Choose a location outside your cases.");
    if (const std::optional<QString> bucket = evidence_bucket_for(path))
        return qh::tr("That is inside a case's {bucket} folder, where files are treated as evidence. Choose a "
                      "location outside your case folders.",
                      {{QStringLiteral("bucket"), *bucket}});
    if (has_other_content(path))
        return qh::tr("That folder already contains other files. Choose an empty folder or a new one, so clearing "
                      "the cache can never reach your own files.");
    if (!is_writable(path))
        return write_refusal();
    return std::nullopt;
}

std::optional<qint64> directory_size(const QString& folder, const std::function<bool()>& cancelled)
{
    const QFileInfo top(folder);
    if (!top.isDir())
        return std::nullopt;
    // Folders wait in a list instead of being visited by recursion, so a deep tree does not use up
    // the worker's stack. An existing folder without files gives 0, which callers can tell from
    // none.
    qint64 total = 0;
    QStringList pending{top.absoluteFilePath()};
    while (!pending.isEmpty()) {
        if (cancelled && cancelled())
            return std::nullopt;
        const QString at = pending.takeLast();
        // Links are not followed: a walk never leaves the cache.
        const QFileInfoList entries = QDir(at).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                             QDir::System);
        for (const QFileInfo& entry : entries) {
            if (entry.isSymLink())
                continue;
            if (entry.isDir())
                pending << entry.absoluteFilePath();
            else if (entry.exists())
                total += entry.size();
        }
    }
    return total;
}

bool clear_cache_tree(const QString& root)
{
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return false;
    // The clearing may throw; the failure becomes a false result here so that it does not escape
    // into the button's handler. The error text can contain paths, so it passes through
    // redact_text() before it is logged.
    try {
        derived_cache::clear_entries(root);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("could not clear the cache: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
    return true;
}

QString format_bytes(std::optional<qint64> bytes)
{
    if (!bytes)
        return QStringLiteral("—");
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = double(*bytes);
    int unit = 0;
    // Divides until the value is below 1024 or the unit is TB: 1536 becomes 1.5 and prints "1.5
    // KB". The limit of 4 is the last index of the unit table, so 2048 TB stays "2048.0 TB". Plain
    // bytes are printed below without a decimal.
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    if (unit == 0)
        return QStringLiteral("%1 B").arg(*bytes);
    return QStringLiteral("%1 %2").arg(QString::number(value, 'f', 1), QLatin1String(units[unit]));
}

} // namespace cache_folder

GeneralPage::GeneralPage(DatabaseManager* preferences, std::optional<QString> case_folder, QWidget* parent)
    : PreferencePage(parent),
      m_preferences(preferences),
      m_case_folder(std::move(case_folder)),
      m_pool(new QThreadPool(this))
{
    setObjectName(QStringLiteral("general_page"));
    // One thread makes the walks run one after another, so quick changes of the location do not
    // set several walks reading the disk at once.
    m_pool->setMaxThreadCount(1);

    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(qh::tr("General"), this);
    heading->setObjectName(QStringLiteral("preferences_page_title"));
    heading->setStyleSheet(QStringLiteral("color: #6cb0ef; font-weight: bold; font-size: 14px;"));
    column->addWidget(heading);

    auto* form = new QFormLayout;
    column->addLayout(form);
    root_edit = new QLineEdit(this);
    root_edit->setObjectName(QStringLiteral("cache_root_edit"));
    browse_button = new QPushButton(qh::tr("Browse…"), this);
    system_button = new QPushButton(qh::tr("Use system cache folder"), this);
    // The buttons under the field: beside it they left it too narrow to
    // show its placeholder or a path.
    form->addRow(qh::tr("Cache location:"), root_edit);
    auto* location = new QHBoxLayout;
    location->addWidget(browse_button);
    location->addWidget(system_button);
    location->addStretch(1);
    form->addRow(QString(), location);
    keep_free_box = new QSpinBox(this);
    keep_free_box->setObjectName(QStringLiteral("cache_keep_free_box"));
    keep_free_box->setRange(1, 4096);
    keep_free_box->setSuffix(QStringLiteral(" GB"));
    form->addRow(qh::tr("Keep free:"), keep_free_box);
    size_label = new QLabel(this);
    size_label->setObjectName(QStringLiteral("cache_size_label"));
    form->addRow(qh::tr("Current size:"), size_label);

    status_label = new QLabel(this);
    status_label->setObjectName(QStringLiteral("cache_status_label"));
    status_label->setWordWrap(true);
    status_label->setStyleSheet(QStringLiteral("color: #a0a4a8;"));
    column->addWidget(status_label);
    message_label = new QLabel(this);
    message_label->setObjectName(QStringLiteral("cache_message_label"));
    message_label->setWordWrap(true);
    message_label->setStyleSheet(QStringLiteral("color: #e74c3c;"));
    message_label->hide();
    column->addWidget(message_label);
    clear_button = new QPushButton(qh::tr("Clear cache"), this);
    clear_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(clear_button, 0, Qt::AlignRight);
    auto* note = new QLabel(
        qh::tr("Cached pages, posters and waveforms are derived from your files — clearing them costs time, never "
               "data. Leave the location empty to keep each case's cache inside the case folder, or point it at a "
               "fast drive to share one cache across every case."),
        this);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #a0a4a8;"));
    column->addWidget(note);
    column->addStretch(1);

    // Filled before the change signals are connected: opening writes nothing.
    root_edit->setText(stored_root());
    // The spin box clamps to 1–4096, so a stored value outside that range is shown as the nearest
    // limit. As the change signal is not connected yet, the clamped value is not written back.
    const std::optional<qint64> stored = derived_cache::stored_keep_free_gb(store());
    keep_free_box->setValue(int(stored ? *stored : derived_cache::default_keep_free_gb(session_root())));

    connect(root_edit, &QLineEdit::editingFinished, this, &GeneralPage::on_edit_finished);
    connect(browse_button, &QPushButton::clicked, this, &GeneralPage::browse);
    connect(system_button, &QPushButton::clicked, this, &GeneralPage::use_system_folder);
    connect(keep_free_box, &QSpinBox::valueChanged, this,
            [this](int gigabytes) { derived_cache::set_stored_keep_free_gb(store(), gigabytes); });
    connect(clear_button, &QPushButton::clicked, this, &GeneralPage::ask_and_clear);
    // Comes last because it writes to the labels made above and starts the first size walk.
    refresh();
}

// Stops the walks while the page's own members still exist; the pool is a child object and is
// destroyed only later, by the QObject base.
GeneralPage::~GeneralPage() { shutdown(); }

DatabaseManager* GeneralPage::store() const { return m_preferences; }

QString GeneralPage::stored_root() const { return derived_cache::stored_cache_root(store()); }

// The fixed folder has three states: unset asks the database on each call, set but empty means no
// case, and any other value is the answer itself.
std::optional<QString> GeneralPage::project_dir() const
{
    if (m_case_folder)
        return m_case_folder->isEmpty() ? std::nullopt : m_case_folder;
    DatabaseManager* db = store();
    // A database that throws is treated as having no open case, so the page can still be shown and
    // the shared location edited.
    try {
        if (db && db->has_project()) {
            const QString folder = db->get_project_dir();
            if (!folder.isEmpty())
                return folder;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Unlike session_root(), does not test here whether the stored location can be reached. The page
// displays, measures and clears the session root.
QString GeneralPage::effective_root() const
{
    return derived_cache::effective_root(project_dir().value_or(QString()), stored_root());
}

// The root in use now, including the fallback. With a fixed folder /cases/c1 and an unreachable
// configured drive, it is the cache folder of /cases/c1; with an empty fixed folder it is an empty
// string, which callers must handle as no root.
QString GeneralPage::session_root() const
{
    if (!m_case_folder)
        return derived_cache::resolved_session_root(store());
    // A fixed folder: resolved here alone, with the same fallback.
    const QString configured = stored_root().trimmed();
    if (!configured.isEmpty() && !derived_cache::is_reachable(configured))
        return m_case_folder->isEmpty() ? QString() : derived_cache::cache_root(*m_case_folder);
    return derived_cache::effective_root(*m_case_folder, configured);
}

int GeneralPage::keep_free_gb() const { return keep_free_box->value(); }

void GeneralPage::show_message(const QString& text)
{
    message_label->setText(text);
    message_label->setVisible(!text.isEmpty());
}

// Takes typed, browsed and system locations through the same checks. On refusal nothing is stored
// and the field goes back to the stored value, so it never keeps showing a rejected path. Returns
// true only once the new value has been handed to the settings.
bool GeneralPage::apply_root(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (const std::optional<QString> reason = cache_folder::validate_cache_root(trimmed)) {
        root_edit->setText(stored_root());
        refresh();
        show_message(*reason);
        return false;
    }
    // Validation creates nothing, so the folder is made here. Empty text skips this, having no
    // folder to create.
    if (!trimmed.isEmpty() && !QDir().mkpath(expanded(trimmed))) {
        root_edit->setText(stored_root());
        refresh();
        show_message(write_refusal());
        return false;
    }
    // Store first, then invalidate, then refresh: the session root is resolved again during
    // refresh() and has to be worked out from the new value.
    derived_cache::set_stored_cache_root(store(), trimmed);
    derived_cache::invalidate_session_root();
    root_edit->setText(trimmed);
    refresh();
    show_message(QString());
    return true;
}

// Redraws everything that depends on the location except the error message. The status line has
// three cases: no root because no case is open, a configured location that cannot be reached with
// its fallback, or the root in normal use.
void GeneralPage::refresh()
{
    const std::optional<QString> folder = project_dir();
    root_edit->setPlaceholderText(
        folder ? QDir(*folder).filePath(CACHE_FOLDER)
               : qh::tr("(each case's {folder} folder)", {{QStringLiteral("folder"), CACHE_FOLDER}}));
    const QString root = session_root();
    const QString configured = stored_root().trimmed();
    if (root.isEmpty()) {
        status_label->setText(qh::tr("No case is open yet — the cache will live in each case's {folder} folder.",
                                     {{QStringLiteral("folder"), CACHE_FOLDER}}));
    } else {
        const QString free = cache_folder::format_bytes(derived_cache::free_bytes(root));
        if (!configured.isEmpty() && !derived_cache::is_reachable(configured))
            status_label->setText(qh::tr("{path} is not reachable — using {fallback} for this session. {free} free.",
                                         {{QStringLiteral("path"), configured},
                                          {QStringLiteral("fallback"), root},
                                          {QStringLiteral("free"), free}}));
        else
            status_label->setText(qh::tr("Using {path} — {free} free.",
                                         {{QStringLiteral("path"), root}, {QStringLiteral("free"), free}}));
    }
    size_label->setText(qh::tr("Calculating…"));
    refresh_size();
}

void GeneralPage::refresh_size()
{
    // Raised before the root is examined, so a walk still running is outdated even when no new one
    // starts. Otherwise its result could replace "Nothing cached yet" with the size of the
    // previous root.
    const int generation = ++*m_generation;
    const QString root = session_root();
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        m_last_size.reset();
        size_label->setText(qh::tr("Nothing cached yet"));
        emit size_shown(size_label->text());
        return;
    }
    // Each walk gets its own signals object, which the job disposes of. The connection must exist
    // before the job starts, or a quick walk could finish unheard; it is queued because the signal
    // is emitted on the worker thread and the slot changes widgets.
    auto* out = new CacheSizeSignals;
    connect(out, &CacheSizeSignals::done, this, &GeneralPage::on_size, Qt::QueuedConnection);
    m_pool->start(new SizeJob(generation, root, m_generation, out));
}

void GeneralPage::on_size(int generation, qint64 total, bool known)
{
    // A result may already be waiting in the event queue when a newer walk is requested, which the
    // job's own checks cannot catch.
    if (generation != m_generation->load())
        return;
    // An unknown size is kept as none, while a measured 0 is kept as 0; the label shows the same
    // text for both.
    m_last_size = known ? std::optional<qint64>(total) : std::nullopt;
    size_label->setText(known && total > 0 ? cache_folder::format_bytes(total) : qh::tr("Nothing cached yet"));
    emit size_shown(size_label->text());
}

bool GeneralPage::clear_cache()
{
    const bool cleared = cache_folder::clear_cache_tree(session_root());
    // Measured again even after a failure, as the clearing may have removed some entries before it
    // stopped.
    refresh_size();
    return cleared;
}

void GeneralPage::shutdown()
{
    // The order matters: the new generation makes a running walk give up at its next folder,
    // clear() drops the jobs still queued, and only then does the wait begin. Waiting first would
    // sit through every full walk.
    ++*m_generation;
    m_pool->clear();
    m_pool->waitForDone();
}

void GeneralPage::on_edit_finished()
{
    // editingFinished also fires when the field merely loses focus, so unchanged text is neither
    // checked nor stored again. After a refusal the field holds the stored value, so a second
    // firing ends here too.
    if (root_edit->text().trimmed() == stored_root().trimmed())
        return;
    if (!apply_root(root_edit->text()))
        emit value_refused();
}

void GeneralPage::browse()
{
    const QString root = session_root();
    const QString chosen = QFileDialog::getExistingDirectory(this, qh::tr("Choose a cache location"),
                                                             root.isEmpty() ? QDir::homePath() : root);
    // A cancelled dialog returns an empty string. Passing that on would clear the configured
    // location, since empty text is valid.
    if (!chosen.isEmpty())
        apply_root(chosen);
}

void GeneralPage::use_system_folder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The suggested folder gets no exemption: if it already holds other files, apply_root()
    // refuses it and shows the reason.
    if (!folder.isEmpty())
        apply_root(folder);
}

void GeneralPage::ask_and_clear()
{
    const QString root = session_root();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return;
    // The size comes from the last walk that reported and is not measured anew for the question;
    // before the first report it reads "—".
    const QString text = qh::tr("This deletes {size} of cached pages, posters and waveforms. Everything is rebuilt "
                                "from your files as it is needed — it costs time, never data.",
                                {{QStringLiteral("size"), cache_folder::format_bytes(m_last_size)}});
    if (QMessageBox::question(this, qh::tr("Clear cache?"), text, QMessageBox::Yes | QMessageBox::No) ==
        QMessageBox::Yes)
        clear_cache();
}
