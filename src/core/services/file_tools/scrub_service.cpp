#include "core/services/file_tools/scrub_service.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/file_tools/office_parts.h"
#include "core/engines/file_tools/rename_plan.h"
#include "core/pictures/picture_reader.h"
#include "core/pictures/image_metadata.h"
#include "core/services/file_tools/rewrite_check.h"
#include "core/services/file_tools/safe_fs.h"
#include "core/services/pdf/pdf_objects.h"
#include "core/storage/part_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSet>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.file_tools.scrub"));

const QStringList IMAGE_EXT{QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png"),
                            QStringLiteral(".tif"), QStringLiteral(".tiff"), QStringLiteral(".webp")};
const QStringList OFFICE_EXT{QStringLiteral(".docx"), QStringLiteral(".docm"), QStringLiteral(".xlsx"),
                             QStringLiteral(".xlsm"), QStringLiteral(".pptx"), QStringLiteral(".pptm")};

class Refusal : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

QString extension_of(const QString& path)
{
    return file_tools::split_name(QFileInfo(path).fileName()).extension.toLower();
}

// The scrubbed copy: a part file beside the original, locked while this
// writer lives (so a later run's sweep tells it from one whose writer died)
// and removed however the procedure ends unless it took the original's name.
struct ScrubbedCopy
{
    QFile out;
    QString path;

    explicit ScrubbedCopy(const QString& original) { path = part_file::create(original, out); }
    ~ScrubbedCopy()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }
    ScrubbedCopy(const ScrubbedCopy&) = delete;
    ScrubbedCopy& operator=(const ScrubbedCopy&) = delete;
};

void keep_mode(const QString& from, const QString& to) { QFile::setPermissions(to, QFile::permissions(from)); }

// The original stays whole under its own name until the scrubbed copy
// replaces it, so the backup is a second name for it (a hard link, which
// never replaces); where the file system has none, a synced copy. The
// backup never takes a name already in use: a counter goes before the
// extension, starting at 2.
QString back_up(const QString& path)
{
    const QString first = backup_name(path);
    const file_tools::NameParts parts = file_tools::split_name(QFileInfo(first).fileName());
    const QDir dir = QFileInfo(path).absoluteDir();
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = n == 1 ? first
                                         : dir.filePath(parts.stem + QStringLiteral(" (%1)").arg(n) + parts.extension);
        if (safe_fs::present(candidate))
            continue;
#ifdef Q_OS_UNIX
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(candidate).constData()) == 0)
            return candidate;
        if (errno == EEXIST)
            continue;
#endif
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            throw std::runtime_error("backup failed: " + in.errorString().toStdString());
        ScrubbedCopy copy(candidate);
        part_file::copy_bytes(in, copy.out);
        part_file::sync(copy.out);
        keep_mode(path, copy.path);
        if (part_file::rename_no_replace(copy.path, candidate)) {
            copy.path.clear();
            return candidate;
        }
    }
    throw std::runtime_error("no free backup name");
}

void replace(ScrubbedCopy& copy, const QString& path, bool keep_backup)
{
    keep_mode(path, copy.path);
    part_file::sync(copy.out);
    if (keep_backup)
        back_up(path);
    // Atomic replace of the file by its complete scrubbed copy: the name
    // holds the whole original or the whole copy, never a part of either.
    if (std::rename(QFile::encodeName(copy.path).constData(), QFile::encodeName(path).constData()) != 0)
        throw std::runtime_error("replace failed");
    copy.path.clear();
    part_file::sync_folder(QFileInfo(path).absolutePath());
}

// ---- images ---------------------------------------------------------------

// Decodes and writes the picture again without any text: for a PNG (whose
// text chunks the metadata library leaves) and for a turned JPEG.
void rewritten_copy(const QString& path, const QString& temp)
{
    // The orientation tag goes, so the picture is read upright.
    const picture_reader::Picture decoded = picture_reader::read(path);
    const QByteArray format = decoded.format;
    const QImage& picture = decoded.image;
    if (picture.isNull())
        throw std::runtime_error("unreadable image: " + decoded.error.toStdString());
    // A fresh image carries no text; only the pixels, their colour space and
    // the resolution cross over.
    QImage clean(picture.size(), picture.format());
    if (!picture.colorTable().isEmpty())
        clean.setColorTable(picture.colorTable());
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(clean.scanLine(y), picture.constScanLine(y), size_t(picture.bytesPerLine()));
    clean.setDotsPerMeterX(picture.dotsPerMeterX());
    clean.setDotsPerMeterY(picture.dotsPerMeterY());
    clean.setColorSpace(picture.colorSpace());
    QImageWriter writer(temp, format);
    writer.setQuality(95);
    if (!writer.write(clean))
        throw std::runtime_error("image not written: " + writer.errorString().toStdString());
    image_metadata::clear_all(temp);
}

QString scrub_image(const QString& path, bool keep_backup)
{
    // What cannot be written again whole is refused before anything is made.
    if (const QString refused = rewrite_check::refusal(path); !refused.isEmpty())
        throw Refusal(refused.toStdString());
    ScrubbedCopy copy(path);
    if (QImageReader(path).format() == "png" || image_metadata::orientation(path) != 1) {
        rewritten_copy(path, copy.path);
    } else {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            throw std::runtime_error("image could not be copied");
        part_file::copy_bytes(in, copy.out);
        image_metadata::clear_all(copy.path);
    }
    replace(copy, path, keep_backup);
    return QStringLiteral("EXIF/metadata");
}

// ---- PDF ------------------------------------------------------------------

QString scrub_pdf(const QString& path, bool keep_backup, bool deep)
{
    ScrubbedCopy copy(path);
    QString error;
    switch (pdf_objects::scrub(path, copy.path, deep, &error)) {
    case PdfObjectsStatus::Done:
        break;
    case PdfObjectsStatus::Refused:
        throw Refusal(error.toStdString());
    case PdfObjectsStatus::Failed:
        throw std::runtime_error(error.toStdString());
    }
    replace(copy, path, keep_backup);
    return deep ? QStringLiteral("PDF deep") : QStringLiteral("PDF info+XMP");
}

// ---- Office ---------------------------------------------------------------

bool safe_entry_name(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')))
        return false;
    for (const QString& seg : name.split(QRegularExpression(QStringLiteral("[/\\\\]")))) {
        if (seg == QLatin1String(".."))
            return false;
    }
    return true;
}

QByteArray read_entry(QuaZip& zip, qint64& total)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("unreadable package entry");
    QByteArray out;
    char buffer[65536];
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0)
            throw std::runtime_error("unreadable package entry");
        if (n == 0)
            break;
        out.append(buffer, qsizetype(n));
        total += n;
        if (out.size() > ScrubService::MAX_ENTRY_BYTES || total > ScrubService::MAX_TOTAL_BYTES)
            throw Refusal("skipped: package too large when unpacked");
    }
    file.close();
    if (file.getZipError() != UNZ_OK)
        throw std::runtime_error("damaged package entry");
    return out;
}

struct Package
{
    QStringList names;
    QList<QByteArray> bytes;
};

Package read_package(const QString& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        throw Refusal("skipped: not a valid OOXML file");
    if (zip.getEntriesCount() > ScrubService::MAX_ZIP_ENTRIES)
        throw Refusal("skipped: package holds too many entries");
    Package p;
    qint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        if (!safe_entry_name(name))
            throw Refusal("skipped: package entry with an unsafe name");
        QuaZipFileInfo64 info;
        if (zip.getCurrentFileInfo(&info) &&
            (qint64(info.uncompressedSize) > ScrubService::MAX_ENTRY_BYTES ||
             total + qint64(info.uncompressedSize) > ScrubService::MAX_TOTAL_BYTES))
            throw Refusal("skipped: package too large when unpacked");
        p.names.append(name);
        p.bytes.append(read_entry(zip, total));
        if (p.names.size() > ScrubService::MAX_ZIP_ENTRIES)
            throw Refusal("skipped: package holds too many entries");
    }
    if (zip.getZipError() != UNZ_OK && zip.getZipError() != UNZ_END_OF_LIST_OF_FILE)
        throw Refusal("skipped: not a valid OOXML file");
    return p;
}

bool starts_with_any(const QString& name, const QStringList& prefixes)
{
    for (const QString& p : prefixes) {
        if (name.startsWith(p))
            return true;
    }
    return false;
}

QString scrub_office(const QString& path, bool keep_backup, bool deep)
{
    const Package pkg = read_package(path);
    QSet<QString> dropped;
    for (const QString& name : pkg.names) {
        if (starts_with_any(name, office_parts::DROP_PARTS_LIGHT) ||
            (deep && starts_with_any(name, office_parts::DROP_PARTS_DEEP)))
            dropped.insert(name);
    }
    ScrubbedCopy copy(path);
    {
        QuaZip out(copy.path);
        if (!out.open(QuaZip::mdCreate))
            throw std::runtime_error("package could not be written");
        for (qsizetype i = 0; i < pkg.names.size(); ++i) {
            const QString& name = pkg.names.at(i);
            if (dropped.contains(name))
                continue;
            QByteArray bytes = pkg.bytes.at(i);
            try {
                if (name == QLatin1String("docProps/core.xml"))
                    bytes = office_parts::empty_core_properties();
                else if (name == QLatin1String("docProps/app.xml"))
                    bytes = office_parts::empty_app_properties();
                else if (name == QLatin1String("docProps/custom.xml"))
                    bytes = office_parts::empty_custom_properties();
                else if (name == QLatin1String("[Content_Types].xml"))
                    bytes = office_parts::drop_content_types(bytes, dropped);
                else if (name == QLatin1String("word/settings.xml"))
                    bytes = office_parts::scrub_settings(bytes);
                else if (name.endsWith(QLatin1String(".rels")))
                    bytes = office_parts::drop_dangling_rels(office_parts::scrub_rels(bytes),
                                                             office_parts::rels_owner_dir(name), dropped);
                else if (deep && name == QLatin1String("word/document.xml"))
                    bytes = office_parts::strip_comments(office_parts::accept_revisions(bytes));
            } catch (const office_parts::OfficeXmlError& e) {
                throw std::runtime_error(name.toStdString() + ": " + e.what());
            }
            QuaZipFile entry(&out);
            QuaZipNewInfo info(name);
            info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                QFileDevice::ReadOther);
            if (!entry.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION) ||
                entry.write(bytes) != bytes.size())
                throw std::runtime_error("package could not be written");
            entry.close();
            if (entry.getZipError() != ZIP_OK)
                throw std::runtime_error("package could not be written");
        }
        out.close();
        if (out.getZipError() != ZIP_OK)
            throw std::runtime_error("package could not be written");
    }
    replace(copy, path, keep_backup);
    return deep ? QStringLiteral("Office deep") : QStringLiteral("Office metadata");
}

QString between(const QString& text, const QString& open, const QString& close)
{
    const qsizetype a = text.indexOf(open);
    if (a < 0)
        return {};
    const qsizetype from = a + open.size();
    const qsizetype b = text.indexOf(close, from);
    if (b < 0)
        return {};
    const QString inner = text.mid(from, b - from);
    return inner.contains(QLatin1Char('\n')) ? QString() : inner;
}

} // namespace

QString backup_name(const QString& path)
{
    const QFileInfo info(path);
    const file_tools::NameParts parts = file_tools::split_name(info.fileName());
    return info.dir().filePath(parts.stem + QStringLiteral(".orig") + parts.extension);
}

ScrubService::ScrubService(QObject* parent) : QObject(parent) { qRegisterMetaType<QList<ScrubResult>>(); }

ScrubService::~ScrubService()
{
    cancel();
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

bool ScrubService::is_running() const { return m_thread && m_thread->isRunning(); }

QList<ScrubResult> ScrubService::scrub_files(const QStringList& paths, bool keep_backup, bool deep, bool run_blocking)
{
    if (run_blocking) {
        m_cancel.store(false);
        return run_batch(paths, keep_backup, deep);
    }
    if (is_running()) {
        logger.warning(QStringLiteral("scrub batch refused: one is running"));
        return {};
    }
    m_cancel.store(false);
    QThread* thread = QThread::create([this, paths, keep_backup, deep] { run_batch(paths, keep_backup, deep); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_thread = thread;
    thread->start();
    return {};
}

QList<ScrubResult> ScrubService::run_batch(const QStringList& paths, bool keep_backup, bool deep)
{
    // Part files left by a scrub that died; a live one keeps its lock and stays.
    QSet<QString> folders;
    for (const QString& path : paths)
        folders.insert(QFileInfo(path).absolutePath());
    for (const QString& folder : std::as_const(folders))
        part_file::remove_stale(folder);
    QList<ScrubResult> results;
    for (const QString& path : paths) {
        if (m_cancel.load()) {
            results.append({path, false, {}, QStringLiteral("cancelled")});
            continue;
        }
        emit file_started(path);
        const ScrubResult r = scrub_one(path, keep_backup, deep);
        emit file_finished(path, r.ok, r.ok ? r.removed : r.error);
        results.append(r);
    }
    emit all_finished(results);
    return results;
}

ScrubResult ScrubService::scrub_one(const QString& path, bool keep_backup, bool deep) const
{
    ScrubResult r;
    r.path = path;
    const QFileInfo info(path);
    // isFile() follows links: a broken link, or one to a folder, is not a file.
    if (!info.isFile()) {
        r.error = QStringLiteral("not a file");
        return r;
    }
    if (info.isSymLink()) {
        r.error = QStringLiteral("skipped: symlink");
        return r;
    }
    const QString ext = extension_of(path);
    try {
        if (IMAGE_EXT.contains(ext))
            r.removed = scrub_image(path, keep_backup);
        else if (ext == QLatin1String(".pdf"))
            r.removed = scrub_pdf(path, keep_backup, deep);
        else if (OFFICE_EXT.contains(ext))
            r.removed = scrub_office(path, keep_backup, deep);
        else {
            r.error = QStringLiteral("skipped: unsupported ") + ext;
            return r;
        }
        r.ok = true;
    } catch (const std::exception& e) {
        r.ok = false;
        r.removed.clear();
        r.error = QString::fromUtf8(e.what());
        logger.warning(QStringLiteral("scrub failed for ") + redact_path(path) + QStringLiteral(": ") +
                       redact_text(r.error));
    }
    return r;
}

InspectionReport ScrubService::inspect(const QString& path) const
{
    InspectionReport report;
    const QString ext = extension_of(path);
    try {
        if (QFileInfo(path).isSymLink() || !QFileInfo(path).isFile())
            throw std::runtime_error("not a file");
        if (IMAGE_EXT.contains(ext)) {
            report.type = QStringLiteral("image");
            report.fields = image_metadata::read_fields(path);
            if (report.fields.contains(QStringLiteral("GPS")))
                report.sensitive.append(QStringLiteral("GPS"));
        } else if (ext == QLatin1String(".pdf")) {
            report.type = QStringLiteral("pdf");
            PdfFacts facts;
            QString error;
            if (pdf_objects::inspect(path, &facts, &error) != PdfObjectsStatus::Done)
                throw std::runtime_error(error.toStdString());
            report.fields = facts.info;
            for (const char* s : {"author", "producer"}) {
                if (report.fields.contains(QString::fromLatin1(s)))
                    report.sensitive.append(QString::fromLatin1(s));
            }
            if (!facts.annotation_authors.isEmpty()) {
                report.fields.insert(QStringLiteral("annotation_authors"),
                                     facts.annotation_authors.join(QStringLiteral(", ")));
                report.sensitive.append(QStringLiteral("annotation_authors"));
            }
            if (facts.has_attachments) {
                report.fields.insert(QStringLiteral("has_attachments"), true);
                report.sensitive.append(QStringLiteral("has_attachments"));
            }
            if (facts.has_xmp)
                report.fields.insert(QStringLiteral("xmp"), true);
        } else if (OFFICE_EXT.contains(ext)) {
            report.type = QStringLiteral("office");
            const Package pkg = read_package(path);
            auto part = [&](const char* name) {
                const qsizetype i = pkg.names.indexOf(QString::fromLatin1(name));
                return i < 0 ? QByteArray() : pkg.bytes.at(i);
            };
            QString core = QString::fromUtf8(part("docProps/core.xml"));
            core.remove(QChar::ReplacementCharacter);
            QString app = QString::fromUtf8(part("docProps/app.xml"));
            app.remove(QChar::ReplacementCharacter);
            const QString creator = between(core, QStringLiteral("<dc:creator>"), QStringLiteral("</dc:creator>"));
            const QString last = between(core, QStringLiteral("<cp:lastModifiedBy>"),
                                         QStringLiteral("</cp:lastModifiedBy>"));
            const QString company = between(app, QStringLiteral("<Company>"), QStringLiteral("</Company>"));
            if (core.contains(QLatin1String("<dc:creator>")))
                report.fields.insert(QStringLiteral("creator"), creator);
            if (core.contains(QLatin1String("<cp:lastModifiedBy>")))
                report.fields.insert(QStringLiteral("lastModifiedBy"), last);
            if (app.contains(QLatin1String("<Company>")))
                report.fields.insert(QStringLiteral("company"), company);
            if (pkg.names.contains(QStringLiteral("word/comments.xml")))
                report.fields.insert(QStringLiteral("has_comments"), true);
            static const QRegularExpression tracked(QStringLiteral("<w:(ins|del)[ />]"));
            if (QString::fromUtf8(part("word/document.xml")).contains(tracked))
                report.fields.insert(QStringLiteral("has_tracked_changes"), true);
            if (!creator.isEmpty())
                report.sensitive.append(QStringLiteral("creator"));
            if (!company.isEmpty())
                report.sensitive.append(QStringLiteral("company"));
            if (!last.isEmpty())
                report.sensitive.append(QStringLiteral("lastModifiedBy"));
            for (const char* s : {"has_comments", "has_tracked_changes"}) {
                if (report.fields.contains(QString::fromLatin1(s)))
                    report.sensitive.append(QString::fromLatin1(s));
            }
        } else {
            report.type = QStringLiteral("unsupported");
        }
    } catch (const std::exception& e) {
        report = {};
        report.type = QStringLiteral("error");
        report.fields.insert(QStringLiteral("error"), QString::fromUtf8(e.what()));
    }
    return report;
}
