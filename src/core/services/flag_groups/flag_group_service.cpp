/*
 * Keeps the flag groups in memory in step with one JSON array in the open case's metadata. The
 * editing methods first make sure the set belongs to the connection open now, then change it,
 * write it back and emit changed, so listeners hear of an edit after the save attempt. The
 * connection token, 0 without a case, decides whether the set in memory is stale. Exceptions
 * thrown while metadata is read or written are logged and go no further.
 */
#include "core/services/flag_groups/flag_group_service.h"

#include "core/diagnostics/logger.h"
#include "core/storage/database_manager.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.flag_groups.flag_group_service"));

QString key(const char* name) { return QString::fromLatin1(name); }

} // namespace

FlagGroupService::FlagGroupService(DatabaseManager* database, QObject* parent) : QObject(parent)
{
    follow_manager(database);
}

void FlagGroupService::follow_manager(DatabaseManager* manager)
{
    // The same manager is connected once only: a second connection would run on_project_opened()
    // twice for one opened case.
    if (manager == m_manager.data() && (manager == nullptr || m_opened))
        return;
    disconnect(m_opened);
    m_opened = {};
    m_manager = manager;
    if (manager)
        m_opened = connect(manager, &DatabaseManager::project_opened, this, &FlagGroupService::on_project_opened);
}

quint64 FlagGroupService::current_connection() const
{
    DatabaseManager* manager = m_manager;
    return manager ? manager->core().connection_token() : 0;
}

void FlagGroupService::on_project_opened()
{
    // load() is called directly rather than through ensure_loaded(), so the set is read again even
    // if the token did not change.
    m_loaded = false;
    load();
    emit changed(QString());
}

void FlagGroupService::load()
{
    DatabaseManager* manager = m_manager;
    m_unreadable.reset();
    // Stays empty for no manager, no stored value and text that does not yield a set. All of them
    // end in an empty set, but only text that was there and failed is kept in m_unreadable.
    std::optional<FlagGroupSet> read;
    try {
        if (const std::optional<QString> text = manager ? manager->get_project_meta(key(META_KEY)) : std::nullopt) {
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
            if (error.error == QJsonParseError::NoError && doc.isArray())
                read = FlagGroupSet::from_list(doc.toVariant().toList());
            if (!read) {
                m_unreadable = *text;
                logger.warning(QStringLiteral("The case's flag groups could not be read; starting with none"));
            }
        }
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("Flag groups not loaded: %1").arg(QString::fromUtf8(e.what())));
    }
    m_groups.replace_all(read ? read->groups() : std::vector<FlagGroup>{});
    // Set after a failed read too, so ensure_loaded() does not read and warn again on each edit of
    // the same connection.
    m_loaded = true;
    m_connection = current_connection();
}

void FlagGroupService::ensure_loaded()
{
    const quint64 connection = current_connection();
    if (connection == 0) {
        // The set is emptied once, at the step from a case to none. Groups added while no case is
        // open leave m_connection at 0 and so survive later calls.
        if (m_connection != 0) {
            // A closed case lends its groups to nothing that comes next.
            m_connection = 0;
            m_loaded = true;
            m_unreadable.reset();
            m_groups.replace_all({});
        }
        return;
    }
    if (!m_loaded || connection != m_connection)
        load();
}

void FlagGroupService::save()
{
    DatabaseManager* manager = m_manager;
    if (!manager || !manager->has_project())
        return;
    // A set loaded for another connection is replaced here before the write, so one case's groups
    // do not end up in the next.
    ensure_loaded();
    try {
        // The unreadable value is not lost to the first write after it.
        if (m_unreadable) {
            // An earlier copy under UNREADABLE_KEY is not overwritten. If keeping the copy throws,
            // META_KEY is left as it was and m_unreadable stays set, so the next save tries again.
            if (!manager->get_project_meta(key(UNREADABLE_KEY)))
                manager->set_project_meta(key(UNREADABLE_KEY), *m_unreadable);
            m_unreadable.reset();
        }
        const QByteArray json = QJsonDocument::fromVariant(m_groups.to_list()).toJson(QJsonDocument::Compact);
        manager->set_project_meta(key(META_KEY), QString::fromUtf8(json));
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("Flag groups not saved: %1").arg(QString::fromUtf8(e.what())));
    }
}

void FlagGroupService::merge_from_list(const QVariantList& records)
{
    ensure_loaded();
    // Grows with each group added, so a repeated id inside the list is skipped as well: with a
    // present and a, b, b incoming, only the first b is added.
    QStringList present = m_groups.ids();
    bool added = false;
    for (const QVariant& value : records) {
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap record = value.toMap();
        const QString id = record.value(QStringLiteral("id")).toString();
        if (id.isEmpty() || present.contains(id))
            continue;
        const QVariant colour = record.value(QStringLiteral("color"));
        const std::optional<QString> given = colour.isNull() || colour.toString().isEmpty()
            ? std::nullopt
            : std::optional<QString>(colour.toString());
        m_groups.add(record.value(QStringLiteral("name")).toString(), given, id);
        present.append(id);
        added = true;
    }
    if (!added)
        return;
    save();
    emit changed(QString());
}

FlagGroup FlagGroupService::add(const QString& name, const std::optional<QString>& color)
{
    ensure_loaded();
    const FlagGroup group = m_groups.add(name, color);
    save();
    emit changed(QString());
    return group;
}

std::optional<FlagGroup> FlagGroupService::rename(const QString& id, const QString& name)
{
    ensure_loaded();
    std::optional<FlagGroup> group = m_groups.rename(id, name);
    if (group) {
        save();
        emit changed(QString());
    }
    return group;
}

std::optional<FlagGroup> FlagGroupService::reorder(const QString& id, int new_index)
{
    ensure_loaded();
    std::optional<FlagGroup> group = m_groups.reorder(id, new_index);
    if (group) {
        save();
        emit changed(QString());
    }
    return group;
}

std::optional<FlagGroup> FlagGroupService::remove(const QString& id)
{
    ensure_loaded();
    std::optional<FlagGroup> group = m_groups.remove(id);
    if (group) {
        save();
        emit changed(QString());
    }
    return group;
}

std::optional<FlagGroup> FlagGroupService::recolor(const QString& id, const QString& color)
{
    ensure_loaded();
    std::optional<FlagGroup> group = m_groups.recolor(id, color);
    if (group) {
        save();
        emit changed(group->id);
    }
    return group;
}
