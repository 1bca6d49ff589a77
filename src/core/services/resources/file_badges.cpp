/*
 * Gathers facts about source files into hash maps, then answers for single files from those maps.
 * annotated_pages and bates_by_page walk the live slide objects through each_live_item, and
 * exhibit_numbers reads the database. badges_for then combines an annotation map and an exhibit
 * map for one file or page. The maps are snapshots, so they must be built again after objects or
 * exhibits change. Lookups work only with keys formed as the builders form them: normalised_path
 * for objects, ExhibitStore::normalised_rel for exhibits.
 */
#include "core/services/resources/file_badges.h"
#include "core/kinds/object_kind.h"

#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/engines/resources/case_index.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/storage/database_manager.h"
#include "core/storage/exhibit_store.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

static Logger& logger = get_logger("core.resources.file_badges");

namespace file_badges {

namespace {

// The container's own record wins, then the item's file path, then the nearest of up to four
// ancestors that has one. Of ancestors only file_path() is read, not their container's property.
// Empty means the object refers to no file.
QString source_document(const CanvasObjectItem* item)
{
    if (const CanvasObjectContainer* c = item->container()) {
        const QString doc = c->properties.value(QStringLiteral("source_document")).toString();
        if (!doc.isEmpty())
            return doc;
    }
    if (!item->file_path().isEmpty())
        return item->file_path();
    const QGraphicsItem* up = item->parentItem();
    for (int depth = 0; up && depth < 4; ++depth, up = up->parentItem())
        if (const auto* canvas = dynamic_cast<const CanvasObjectItem*>(up))
            if (!canvas->file_path().isEmpty())
                return canvas->file_path();
    return {};
}

// The page counted from 0 of an item, or -1.
int page_of(const CanvasObjectItem* item)
{
    // A stored page of 0 is valid, hence the test for negative values before turning to the item's
    // own number.
    const int stored = item->container() ? item->container()->page_number() : -1;
    return stored >= 0 ? stored : item->pdf_page_num();
}

// Visits each clone by itself, so an object with three live clones is seen three times. Items
// without a container are skipped, which lets bates_by_page use container() unchecked.
void each_live_item(MatrixSlideObjects* registry, const std::function<void(const CanvasObjectItem*)>& visit)
{
    if (!registry)
        return;
    for (const QString& id : registry->get_z_stack()) {
        const CloneList* clones = registry->get_controller(id);
        if (!clones)
            continue;
        for (const QPointer<CanvasObjectItem>& item : *clones)
            if (item && item->container())
                visit(item.data());
    }
}

} // namespace

// Works on the text of the path alone: "/case/a/../b.pdf" becomes "/case/b.pdf", but links are not
// followed, so a file reached through a link gets a different key.
QString normalised_path(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
    return clean.toLower();
#else
    return clean;
#endif
}

AnnotationMap annotated_pages(MatrixSlideObjects* registry)
{
    AnnotationMap map;
    each_live_item(registry, [&](const CanvasObjectItem* item) {
        const QString doc = source_document(item);
        if (doc.isEmpty())
            return;
        const int page = page_of(item);
        // Pages shift from counting at 0 to counting at 1: stored page 2 gives key 3. An unknown
        // page, -1, gives key 0, the whole file.
        map[{normalised_path(doc), page >= 0 ? page + 1 : 0}] += 1;
    });
    return map;
}

BatesMap bates_by_page(MatrixSlideObjects* registry)
{
    BatesMap map;
    each_live_item(registry, [&](const CanvasObjectItem* item) {
        const CanvasObjectContainer* c = item->container();
        if (!kinds::is_kind(c->element_name(), kinds::ObjectKind::Bates))
            return;
        QString text = c->properties.value(QStringLiteral("bates_number")).toString();
        if (text.isEmpty())
            text = c->properties.value(QStringLiteral("text")).toString();
        const QString doc = source_document(item);
        const int page = page_of(item);
        // Unlike in annotated_pages, an object with no known page is dropped here rather than
        // booked on the whole file.
        if (text.isEmpty() || doc.isEmpty() || page < 0)
            return;
        // insert replaces, so of several numbers on one page the last visited stays.
        map.insert({normalised_path(doc), page + 1}, text);
    });
    return map;
}

ExhibitMap exhibit_numbers(DatabaseManager* db)
{
    ExhibitMap map;
    if (!db || !db->has_project())
        return map;
    try {
        for (const QVariant& v : db->exhibits().get_case_exhibits(true)) {
            const QVariantMap row = v.toMap();
            QString number = row.value(QStringLiteral("alias")).toString();
            if (number.isEmpty())
                number = row.value(QStringLiteral("bates_prefix")).toString();
            const QString rel = ExhibitStore::normalised_rel(row.value(QStringLiteral("relative_path")).toString());
            // The first row with a number holds for a path; later rows for the same file are
            // ignored.
            if (!number.isEmpty() && !rel.isEmpty() && !map.contains(rel))
                map.insert(rel, number);
        }
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("exhibit numbers unavailable: %1").arg(QString::fromUtf8(e.what())));
        // A read that fails midway leaves no half-filled map: the result is empty, as without a
        // case.
        map.clear();
    }
    return map;
}

std::optional<QString> exhibit_number(const QString& path, const QString& case_folder, const ExhibitMap& exhibits)
{
    if (path.isEmpty() || case_folder.isEmpty() || exhibits.isEmpty())
        return std::nullopt;
    // For the case folder /cases/a, the file /cases/b/x.pdf becomes "../b/x.pdf" and is turned
    // away below. A name such as "..notes.pdf" inside the folder still passes, since only ".."
    // alone or followed by a slash counts as climbing.
    const QString rel = QDir(case_folder).relativeFilePath(QFileInfo(path).absoluteFilePath());
    // Another drive, or a path that climbs out of the case, matches nothing.
    if (rel.isEmpty() || QDir::isAbsolutePath(rel) || rel == QLatin1String("..") ||
        rel.startsWith(QLatin1String("../")))
        return std::nullopt;
    const auto it = exhibits.constFind(ExhibitStore::normalised_rel(rel));
    if (it == exhibits.cend())
        return std::nullopt;
    return it.value();
}

FileBadges badges_for(const QString& path, std::optional<int> page, const AnnotationMap& annotations,
                      const QString& case_folder, const ExhibitMap& exhibits)
{
    FileBadges badges;
    // The exhibit number belongs to the file, so a page key is cut to its file part and each page
    // shows the same number.
    const QString base = case_index::file_part(path);
    // Most rows are built with no object on the slide: no path work then.
    if (!annotations.isEmpty()) {
        const QString norm = normalised_path(base);
        // With only the key {doc, 3} present, page 3 is marked and page 2 is not, while the row of
        // the whole file is. Objects booked under page 0 mark the file row but no numbered page.
        if (page) {
            badges.has_annotations = annotations.contains({norm, *page});
        } else {
            // The hash is keyed by path and page together, so finding any page of a file takes a
            // scan, ended at the first match.
            for (auto it = annotations.cbegin(); it != annotations.cend(); ++it)
                if (it.key().first == norm) {
                    badges.has_annotations = true;
                    break;
                }
        }
    }
    badges.exhibit_no = exhibit_number(base, case_folder, exhibits);
    return badges;
}

} // namespace file_badges
