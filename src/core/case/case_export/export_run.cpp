#include "core/case/case_export/export_run.h"

#include "core/case/case_export/sha256.h"
#include "core/case/case_source.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/designation/formula_guard.h"
#include "core/storage/part_file.h"
#include "core/storage/storage_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <exception>
#include <future>
#include <mutex>
#include <memory>
#include <thread>
#include <utility>

namespace case_export {

namespace {

// Never a destination, folder or file name in a line: deposition folders
// carry witness names. The class value and redacted error texts only.
Logger& logger = get_logger(QStringLiteral("core.case.case_export.export_run"));

struct Row
{
    QString path, kind, exhibit, bytes, sha256, source_name, link, state;

    QStringList fields() const { return {path, kind, exhibit, bytes, sha256, source_name, link, state}; }
};

QList<Row> manifest_rows(const ExportPlan& plan, const ExportResult& result)
{
    QList<Row> rows;
    for (const WrittenFile& file : result.written)
        rows.append({file.dest, to_string(file.cls), file.exhibit_id, QString::number(file.size), file.sha256,
                     file.source_name, file.linked ? QStringLiteral("linked") : QStringLiteral("merged"),
                     QStringLiteral("exported")});
    for (const QString& dest : result.rendered)
        rows.append({dest, QStringLiteral("generated"), {}, {}, {}, {}, {}, QStringLiteral("generated")});
    for (const CopiedEntry& entry : plan.copied) {
        if (!entry.exportable())
            rows.append({entry.dest,
                         to_string(entry.cls),
                         entry.exhibit_id,
                         {},
                         {},
                         QFileInfo(entry.source).fileName(),
                         entry.skip_reason,
                         to_string(entry.state)});
    }
    for (const FailedFile& failed : result.failed)
        rows.append({failed.dest, {}, {}, {}, {}, failed.source_name, {}, QStringLiteral("failed")});
    return rows;
}

// A name is the other side's text: one that a spreadsheet would run as a
// formula is written with the guard's apostrophe, as every CSV of ours is.
QString csv_field(const QString& text)
{
    const QString value = qh::designation::formula_guard::neutralise(text);
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n')) &&
        !value.contains(QLatin1Char('\r')))
        return value;
    return QLatin1Char('"') + QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Qt's escape and the apostrophe, so that no field can close an attribute.
QString html_escape(const QString& value)
{
    return value.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#x27;"));
}

// The root joined with an export-relative path, refusing any part that
// could climb out of it.
std::optional<QString> absolute_dest(const QString& root, const QString& dest)
{
    const QStringList parts = dest.split(QLatin1Char('/'));
    if (dest.isEmpty() || QDir::isAbsolutePath(dest))
        return std::nullopt;
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return std::nullopt;
#ifdef Q_OS_WIN
        if (part.contains(QLatin1Char('\\')) || part.contains(QLatin1Char(':')))
            return std::nullopt;
#endif
    }
    return root + QLatin1Char('/') + dest;
}

// Reads a file on its own thread a few blocks ahead of the caller, so the
// next block is being read while the last one is hashed and written. A file
// of one block is read in place: a thread apiece would slow thousands of
// small files.
class ReadAhead
{
public:
    static constexpr std::size_t DEPTH = 4;
    // Kept by the caller across files, so each file allocates nothing.
    using Buffers = std::array<std::unique_ptr<char[]>, DEPTH>;

    struct Block
    {
        const char* data = nullptr;
        qint64 size = 0; // 0 at the end of the file or after an error
    };

    ReadAhead(QFile& in, Buffers& buffers) : m_in(in), m_buffers(buffers)
    {
        const bool ahead = in.size() > CHUNK;
        for (std::size_t i = 0; i < (ahead ? DEPTH : 1); ++i)
            if (!m_buffers[i])
                m_buffers[i].reset(new char[std::size_t(CHUNK)]);
        if (ahead)
            m_thread = std::thread([this] { read_all(); });
    }

    ~ReadAhead()
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next block, kept until release(); size 0 once nothing is left.
    Block next()
    {
        if (!m_thread.joinable()) {
            const qint64 got = read_into(0);
            return {m_buffers[0].get(), std::max<qint64>(got, 0)};
        }
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_filled > m_taken || m_done; });
        if (m_filled == m_taken)
            return {};
        const std::size_t slot = m_taken % DEPTH;
        return {m_buffers[slot].get(), m_sizes[slot]};
    }

    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            ++m_taken;
        }
        m_changed.notify_all();
    }

    // Set once next() has returned the end; empty when the whole file was read.
    QString error() const
    {
        const std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    // Bytes read into the slot, 0 at the end, -1 on an error (kept in m_error).
    qint64 read_into(std::size_t slot)
    {
        const qint64 got = m_in.read(m_buffers[slot].get(), CHUNK);
        if (got < 0 || (got == 0 && m_in.error() != QFileDevice::NoError)) {
            const std::lock_guard lock(m_mutex);
            m_error = m_in.errorString();
            return -1;
        }
        return got;
    }

    void read_all()
    {
        for (;;) {
            std::size_t slot = 0;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stop || m_filled - m_taken < DEPTH; });
                if (m_stop)
                    return;
                slot = m_filled % DEPTH;
            }
            // The slot is free of the caller until it is counted as filled.
            const qint64 got = read_into(slot);
            {
                const std::lock_guard lock(m_mutex);
                if (got <= 0) {
                    m_done = true;
                } else {
                    m_sizes[slot] = got;
                    ++m_filled;
                }
            }
            m_changed.notify_all();
            if (got <= 0)
                return;
        }
    }

    QFile& m_in;
    Buffers& m_buffers;
    std::array<qint64, DEPTH> m_sizes = {};
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_filled = 0, m_taken = 0;
    bool m_done = false, m_stop = false;
    QString m_error;
    std::thread m_thread;
};

class Run
{
public:
    Run(const ExportPlan& plan, const CancelFn& should_cancel) : m_plan(plan), m_should_cancel(should_cancel) {}

    bool cancel_asked() const { return m_should_cancel && m_should_cancel(); }

    void make_root()
    {
        if (!QDir().mkpath(m_plan.root) || !QFileInfo(m_plan.root).isDir())
            throw ExportRunError(QStringLiteral("the export folder could not be created: %1")
                                     .arg(redact_path(m_plan.root))
                                     .toStdString());
        m_real_root = QFileInfo(m_plan.root).canonicalFilePath();
        if (m_real_root.isEmpty())
            throw ExportRunError("the export folder could not be resolved");
    }

    // The folder for `absolute`, made and checked to lie inside the root
    // once links are resolved. Empty (with `error` set) otherwise.
    QString make_parent(const QString& absolute, QString& error) const
    {
        const QString parent = QFileInfo(absolute).absolutePath();
        if (!QDir().mkpath(parent)) {
            error = QStringLiteral("the folder could not be created");
            return {};
        }
        const QString real = QFileInfo(parent).canonicalFilePath();
        if (real.isEmpty() || (real != m_real_root && !real.startsWith(m_real_root + QLatin1Char('/')))) {
            error = QStringLiteral("the folder lies outside the export");
            return {};
        }
        return parent;
    }

    enum class Copy { Written, Failed, Cancelled };

    Copy copy(const CopiedEntry& entry, ExportResult& result)
    {
        const QString source_name = QFileInfo(entry.source).fileName();
        const auto fail = [&](const QString& why) {
            result.failed.append({entry.dest, source_name, redact_text(why)});
            logger.warning(QStringLiteral("export: a %1 file could not be copied").arg(to_string(entry.cls)));
            return Copy::Failed;
        };
        const std::optional<QString> absolute = absolute_dest(m_plan.root, entry.dest);
        if (!absolute)
            return fail(QStringLiteral("the destination is not a plain path inside the export"));
        QString error;
        if (make_parent(*absolute, error).isEmpty())
            return fail(error);
        // Opened by the same walk that checks it: a link put in its place
        // since the plan was made is refused, not followed.
        QFile in;
        const case_source::Verdict verdict = case_source::open(m_plan.case_dir, entry.source, in, &error);
        switch (verdict) {
        case case_source::Verdict::Regular:
            break;
        case case_source::Verdict::Unreadable:
            return fail(error);
        case case_source::Verdict::Missing:
            return fail(QStringLiteral("the file is gone"));
        case case_source::Verdict::Link:
        case case_source::Verdict::NotRegular:
            return fail(QStringLiteral("not copied: ") + case_source::skip_reason(verdict));
        }
        const QFileInfo info(entry.source);
        Sha256 hash;
        QString digest;
        qint64 bytes = 0;
        qint64 flushed = 0; // bytes whose write-back has been started
        try {
            part_file::PartWriter out(*absolute);
            // Room first: a file that cannot fit fails before its first byte.
            part_file::reserve_rest(in, out.file());
            {
                ReadAhead reader(in, m_buffers);
                for (;;) {
                    if (cancel_asked()) {
                        result.cancelled = true;
                        return Copy::Cancelled;
                    }
                    const ReadAhead::Block block = reader.next();
                    if (block.size == 0) {
                        if (const QString why = reader.error(); !why.isEmpty())
                            return fail(why);
                        break;
                    }
                    if (!hash.add(block.data, std::size_t(block.size)))
                        return fail(QStringLiteral("the file's digest could not be computed"));
                    if (out.file().write(block.data, block.size) != block.size)
                        return fail(out.file().errorString());
                    bytes += block.size;
                    reader.release();
                    if (bytes - flushed >= WRITE_BACK_STEP) {
                        part_file::start_write_back(out.file(), flushed, bytes - flushed);
                        flushed = bytes;
                    }
                }
            }
            part_file::start_write_back(out.file(), flushed, bytes - flushed);
            digest = hash.hex();
            if (digest.isEmpty())
                return fail(QStringLiteral("the file's digest could not be computed"));
            part_file::trim_at_position(out.file());
            // Stamped through the open handle: closing it changes no time.
            const bool stamped = out.file().setFileTime(info.lastModified(), QFileDevice::FileModificationTime) &&
                out.file().setFileTime(info.lastRead(), QFileDevice::FileAccessTime);
            if (!stamped || !QFile::setPermissions(out.part(), info.permissions()))
                return fail(QStringLiteral("the file's times and permissions could not be copied"));
            // Named with the others of its batch, once their bytes are on the disk.
            out.hold_in(*m_durable, [dest = *absolute](const QString& part) -> part_file::DurableSet::Landing {
                if (!part_file::rename_no_replace(part, dest))
                    throw StorageError(QStringLiteral("io"), QStringLiteral("a file already has its name"));
                return {dest, false};
            });
        } catch (const StorageError& e) {
            return fail(e.message());
        }
        m_held.append({entry.dest, entry.cls, bytes, digest, source_name, entry.exhibit_id, entry.linked});
        m_held_bytes += bytes;
        if (m_held.size() >= BATCH_FILES || m_held_bytes >= BATCH_BYTES)
            hand_over(result);
        return Copy::Written;
    }

    // Every held copy synced and named, and `result` told of each: what it
    // says is then what is there. Before anything else writes the marker.
    void settle(ExportResult& result)
    {
        hand_over(result);
        collect(result);
    }

    void produce(const RenderedEntry& entry, const RenderFn& render, ExportResult& result)
    {
        const auto fail = [&](const QString& why) {
            result.failed.append({entry.dest, QString(), redact_text(why)});
            logger.warning(QStringLiteral("export: a %1 artifact could not be written").arg(to_string(entry.cls)));
        };
        const std::optional<QString> absolute = absolute_dest(m_plan.root, entry.dest);
        if (!absolute)
            return fail(QStringLiteral("the destination is not a plain path inside the export"));
        QString error;
        if (make_parent(*absolute, error).isEmpty())
            return fail(error);
        if (QFileInfo::exists(*absolute) || QFileInfo(*absolute).isSymLink())
            return fail(QStringLiteral("a file already has the artifact's name"));
        try {
            part_file::PartWriter out(*absolute);
            // The renderer writes the part by its path.
            out.file().close();
            if (!render(entry, out.part()) || !QFileInfo(out.part()).isFile())
                return;
            tell(result, {entry.dest});
            if (!out.commit())
                return fail(QStringLiteral("a file already has the artifact's name"));
            result.rendered << entry.dest;
        } catch (const StorageError& e) {
            fail(e.message());
        } catch (const std::exception& e) {
            fail(QString::fromUtf8(e.what()));
        }
    }

    // A root file of the run, whole or not at all: made exclusively the
    // first time, replaced only when this run made it.
    bool write_root_file(const char* name, const QString& text, bool replace_own)
    {
        try {
            if (part_file::write_whole(QDir(m_plan.root).filePath(QString::fromLatin1(name)), text.toUtf8(),
                                       replace_own ? part_file::PartWriter::Naming::Replace
                                                   : part_file::PartWriter::Naming::Keep))
                return true;
            m_write_error = QStringLiteral("File exists");
        } catch (const StorageError& e) {
            m_write_error = e.message();
        }
        return false;
    }

    // The marker as the run stands, before `in_flight` take their names.
    void tell(const ExportResult& result, const QStringList& in_flight, bool manifest_started = false)
    {
        if (!m_marker_ours)
            m_marker_ours = write_root_file(INCOMPLETE_MARKER, running_marker(result, in_flight, manifest_started),
                                            false);
        else if (!write_root_file(INCOMPLETE_MARKER, running_marker(result, in_flight, manifest_started), true))
            logger.warning(QStringLiteral("export: the incomplete marker could not be written - %1")
                               .arg(redact_text(m_write_error)));
    }

    bool marker_ours() const { return m_marker_ours; }

private:
    // A batch of complete copies on its way to their names.
    struct Batch
    {
        QList<WrittenFile> files;
        std::unique_ptr<part_file::DurableSet> parts;
    };
    struct Settled
    {
        QList<WrittenFile> written;
        QList<FailedFile> failed;
    };

    // The held copies are synced and named on a thread of their own while
    // the next ones are copied, so the disk never waits for the copy nor the
    // copy for the disk. One batch at a time: the marker written before a
    // batch's names counts every earlier batch as it landed.
    void hand_over(ExportResult& result)
    {
        collect(result);
        if (m_held.isEmpty())
            return;
        Batch batch{std::exchange(m_held, {}), std::exchange(m_durable, std::make_unique<part_file::DurableSet>())};
        m_held_bytes = 0;
        ExportResult landed;
        landed.written = result.written;
        m_settling = std::async(std::launch::async, [this, landed = std::move(landed), batch = std::move(batch)] {
            return name_batch(landed, batch);
        });
    }

    // Waits for the batch being named and records how each copy fared.
    void collect(ExportResult& result)
    {
        if (!m_settling.valid())
            return;
        const Settled settled = m_settling.get();
        result.written += settled.written;
        result.failed += settled.failed;
    }

    // The marker names the batch first: a run that stops meanwhile leaves
    // each whole under its name or not at all. Touches only the batch, the
    // marker and the write error, none of which the copying thread uses
    // until it has collected this.
    Settled name_batch(const ExportResult& landed, const Batch& batch)
    {
        QStringList in_flight;
        for (const WrittenFile& file : batch.files)
            in_flight << file.dest;
        tell(landed, in_flight);
        const QList<part_file::DurableSet::Outcome> outcomes = batch.parts->finish();
        Settled settled;
        for (qsizetype i = 0; i < batch.files.size(); ++i) {
            const QString failure = i < outcomes.size() ? outcomes[i].failure : QStringLiteral("not named");
            if (failure.isEmpty()) {
                settled.written.append(batch.files[i]);
                continue;
            }
            settled.failed.append({batch.files[i].dest, batch.files[i].source_name, redact_text(failure)});
            logger.warning(QStringLiteral("export: a %1 file could not be copied").arg(to_string(batch.files[i].cls)));
        }
        return settled;
    }

public:
    const QString& write_error() const { return m_write_error; }

private:
    const ExportPlan& m_plan;
    const CancelFn& m_should_cancel;
    // Copies are synced and named in batches: a sync apiece, each followed
    // by a rewrite of the marker, would cost thousands of small files dearly.
    static constexpr int BATCH_FILES = 64;
    static constexpr qint64 BATCH_BYTES = 512LL << 20;
    // The disk writes a copy as it is made, not all at once when its batch
    // is synced: the sync then waits for the last few blocks only.
    static constexpr qint64 WRITE_BACK_STEP = 8LL << 20;

    QString m_real_root;
    QString m_write_error;
    bool m_marker_ours = false;
    std::unique_ptr<part_file::DurableSet> m_durable = std::make_unique<part_file::DurableSet>();
    ReadAhead::Buffers m_buffers;
    QList<WrittenFile> m_held;
    qint64 m_held_bytes = 0;
    // Last: a batch still being named is waited for before anything it uses goes.
    std::future<Settled> m_settling;
};

} // namespace

qint64 ExportResult::total_bytes() const
{
    qint64 total = 0;
    for (const WrittenFile& file : written)
        total += file.size;
    return total;
}

const QStringList& MANIFEST_COLUMNS()
{
    static const QStringList columns = {QStringLiteral("path"),    QStringLiteral("kind"),
                                        QStringLiteral("exhibit"), QStringLiteral("bytes"),
                                        QStringLiteral("sha256"),  QStringLiteral("source_name"),
                                        QStringLiteral("link"),    QStringLiteral("state")};
    return columns;
}

QString manifest_csv(const ExportPlan& plan, const ExportResult& result)
{
    const auto record = [](const QStringList& fields) {
        QStringList quoted;
        for (const QString& field : fields)
            quoted << csv_field(field);
        return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    QString out = record(MANIFEST_COLUMNS());
    for (const Row& row : manifest_rows(plan, result))
        out += record(row.fields());
    return out;
}

QString manifest_html(const ExportPlan& plan, const ExportResult& result)
{
    const QList<Row> rows = manifest_rows(plan, result);
    const qsizetype unavailable = result.missing.size() + result.pending.size() + result.failed.size() +
        result.skipped.size();
    QString out = QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>Export manifest</title>"
                                 "<style>body{font-family:sans-serif;margin:2rem;}table{border-collapse:collapse;"
                                 "width:100%;}th,td{border:1px solid #ccc;padding:.35rem .5rem;font-size:.85rem;"
                                 "text-align:left;}th{background:#f2f2f2;}tr.missing td,tr.failed td{background:"
                                 "#fff2f2;}tr.pending td{background:#fffbe6;}code{font-size:.8rem;}</style></head>"
                                 "<body><h1>Export manifest</h1>");
    out += QStringLiteral("<p>%1 file(s) exported, %2 unavailable.</p>").arg(result.written.size()).arg(unavailable);
    out += QStringLiteral("<table><thead><tr>");
    for (const QString& column : MANIFEST_COLUMNS())
        out += QStringLiteral("<th>") + html_escape(column) + QStringLiteral("</th>");
    out += QStringLiteral("</tr></thead><tbody>");
    for (const Row& row : rows) {
        out += QStringLiteral("<tr class=\"") + html_escape(row.state) + QStringLiteral("\">");
        for (const QString& field : row.fields())
            out += QStringLiteral("<td>") + html_escape(field) + QStringLiteral("</td>");
        out += QStringLiteral("</tr>");
    }
    out += QStringLiteral("</tbody></table></body></html>");
    return out;
}

namespace {

QString as_text(const QStringList& lines)
{
#ifdef Q_OS_WIN
    const QString eol = QStringLiteral("\r\n");
#else
    const QString eol = QStringLiteral("\n");
#endif
    QString out;
    for (const QString& line : lines)
        out += line + eol;
    return out;
}

} // namespace

QString incomplete_marker(const ExportPlan& plan, const ExportResult& result)
{
    Q_UNUSED(plan);
    QStringList lines = {
        QStringLiteral("THIS EXPORT IS INCOMPLETE."),
        QString(),
        QStringLiteral("Cancelled: ") + (result.cancelled ? QStringLiteral("yes") : QStringLiteral("no")),
        QStringLiteral("Files exported: %1").arg(result.written.size()),
        QStringLiteral("Files that failed to copy: %1").arg(result.failed.size()),
        QStringLiteral("Files missing from the case: %1").arg(result.missing.size()),
    };
    if (!result.skipped.isEmpty())
        lines << QStringLiteral("Files not copied (links, not regular files): %1").arg(result.skipped.size());
    lines << QStringLiteral("Files still being imported when this ran: %1").arg(result.pending.size()) << QString();
    if (result.manifest_written)
        lines << QStringLiteral("See MANIFEST.csv for the per-file detail. Every row whose state is")
              << QStringLiteral("not 'exported' is a file this folder does NOT contain.");
    else
        lines << QStringLiteral("No manifest was written: only the files here under their own names")
              << QStringLiteral("were exported, each one whole.");
    return as_text(lines);
}

QString running_marker(const ExportResult& result, const QStringList& in_flight, bool manifest_started)
{
    QStringList lines = {
        QStringLiteral("THIS EXPORT IS INCOMPLETE."),
        QString(),
        QStringLiteral("It has not finished: it was interrupted, or it is still running."),
        QStringLiteral("Files exported: %1").arg(result.written.size()),
    };
    if (!in_flight.isEmpty()) {
        lines << QStringLiteral("These files were being put in place; each is here whole or not at all:");
        for (const QString& dest : in_flight)
            lines << QStringLiteral("  ") + dest;
    }
    if (manifest_started)
        lines << QStringLiteral("The manifest was being written: MANIFEST.csv and index.html are each here whole")
              << QStringLiteral("or not at all.");
    else
        lines << QStringLiteral("No manifest was written.");
    lines << QString()
          << QStringLiteral("Every file here under its own name is whole; hidden files ending in \".part\"")
          << QStringLiteral("are unfinished copies.");
    return as_text(lines);
}

namespace {

// Exports beside this one that a killed or failed run left marked
// incomplete: their hidden parts go (a run still copying holds its parts
// locked, and they stay), their whole files stay.
void sweep_abandoned(const QString& destination)
{
    const QDir dir(destination);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString folder = dir.filePath(name);
        if (QFileInfo(QDir(folder).filePath(QString::fromLatin1(INCOMPLETE_MARKER))).isFile())
            part_file::remove_stale_below(folder);
    }
}

} // namespace

ExportResult run_export(const ExportPlan& plan, const ProgressFn& on_progress, const CancelFn& should_cancel,
                        const RenderFn& render)
{
    ExportResult result;
    result.root = plan.root;
    if (!plan.ok()) {
        result.refusal = plan.refusal;
        return result;
    }
    // The plan chose a root with nothing in it; anything there now is not
    // this export's to merge with or replace.
    if (path_has_content(plan.root)) {
        result.refusal = QStringLiteral("the export folder is no longer empty; plan the export again");
        return result;
    }
    sweep_abandoned(QFileInfo(plan.root).absolutePath());
    QList<const CopiedEntry*> to_copy;
    for (const CopiedEntry& entry : plan.copied) {
        switch (entry.state) {
        case EntryState::LANDED:
            to_copy << &entry;
            break;
        case EntryState::MISSING:
            result.missing << entry.dest;
            break;
        case EntryState::PENDING:
            result.pending << entry.dest;
            break;
        case EntryState::SKIPPED:
            result.skipped << entry.dest;
            break;
        }
    }

    Run run(plan, should_cancel);
    run.make_root();
    // Written first so that a run that never reaches its end (a crash, a
    // power cut) still says so, and kept true as each name is given.
    run.tell(result, {});

    const int total = int(to_copy.size());
    for (int i = 0; i < total; ++i) {
        if (run.cancel_asked()) {
            result.cancelled = true;
            break;
        }
        if (on_progress)
            on_progress(i + 1, total, QFileInfo(to_copy[i]->source).fileName());
        if (run.copy(*to_copy[i], result) == Run::Copy::Cancelled)
            break;
    }
    // Also after a cancel: what was copied whole before it is kept.
    run.settle(result);

    if (!result.cancelled) {
        for (const RenderedEntry& entry : plan.rendered) {
            if (entry.cls == ExportClass::MANIFEST)
                continue;
            if (run.cancel_asked()) {
                result.cancelled = true;
                break;
            }
            if (render)
                run.produce(entry, render, result);
        }
    }

    // Every export says what it holds, also one without the manifest class
    // ticked and one that was cancelled.
    run.tell(result, {}, true);
    result.manifest_written = run.write_root_file(MANIFEST_CSV, manifest_csv(plan, result), false);
    if (!result.manifest_written || !run.write_root_file(MANIFEST_HTML, manifest_html(plan, result), false))
        logger.warning(
            QStringLiteral("export: the manifest could not be written - %1").arg(redact_text(run.write_error())));

    if (!result.ok()) {
        if (!run.write_root_file(INCOMPLETE_MARKER, incomplete_marker(plan, result), run.marker_ours()))
            logger.warning(QStringLiteral("export: the incomplete marker could not be written - %1")
                               .arg(redact_text(run.write_error())));
    } else if (run.marker_ours()) {
        QFile::remove(QDir(plan.root).filePath(QString::fromLatin1(INCOMPLETE_MARKER)));
        try {
            part_file::sync_folder(plan.root);
        } catch (const StorageError& e) {
            logger.warning(QStringLiteral("export: the folder could not be synced - %1").arg(redact_text(e.message())));
        }
    }
    return result;
}

} // namespace case_export
