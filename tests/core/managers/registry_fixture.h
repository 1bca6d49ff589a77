/*
 * Gives registry tests a case on disk, wired so that a change can be followed from a scene item
 * through the registry and the document to its stored row. SetUp opens the case and builds the row
 * store, then the registry, then connects the document; TearDown undoes this in reverse. The
 * registry and the document work with raw pointers to objects the fixture owns, so that order
 * matters. The recorder and the log capture at the end collect signals and log lines for tests to
 * compare.
 */
#pragma once

#include "case_on_disk.h"

#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/document/case_document.h"
#include "core/managers/display_label_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/managers/registry_interaction_delegate.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_database.h"
#include "core/storage/project_object_row_store.h"
#include "core/storage/sqlite_connection.h"

#include "sqlite_object_store.h"
#include "test_canvas_items.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsScene>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// GoogleTest finds these overloads by argument type and uses them in failure messages, so a list
// of s4 and s2 prints as [s4, s2].
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << '[' << list.join(", ").toStdString() << ']'; }

// A registry over a real case file opened as the program opens one, the
// case document that writes its rows, a scene that owns the items, and a
// current slide.
class RegistryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs, so
        // it has to cope with a store and registry that were never built.
        ASSERT_TRUE(disk.is_valid());
        db = &disk.db();
        path = disk.project();
        ASSERT_TRUE(db->has_project());
        store = std::make_unique<ProjectObjectRowStore>(db->core());
        renew_registry();
    }

    // A new registry over the case, served by the document.
    void renew_registry()
    {
        // The document holds a raw pointer to the registry, so it lets go before the assignment
        // below destroys the old one.
        document.set_collaborators({});
        matrix = std::make_unique<MatrixSlideObjects>();
        matrix->ids().set_store(store.get());
        // The lambda reads the member at each call, so a test switches slides by assigning
        // current_slide, without renewing the registry. The labels take a provider of their own
        // and get the same one.
        matrix->set_current_slide_provider([this]() { return current_slide; });
        matrix->labels().set_current_slide_provider([this]() { return current_slide; });
        serve();
    }

    // The document takes the registry's requests again.
    void serve()
    {
        CaseDocument::Collaborators parts;
        parts.database = db;
        parts.registry = matrix.get();
        document.set_collaborators(parts);
    }

    void TearDown() override
    {
        // Clearing the scene deletes its items while the registry and store still exist. Then the
        // document drops its pointers, the registry goes before the store it was given, and the
        // store goes before the case it was built on is closed.
        scene.clear();
        document.set_collaborators({});
        matrix.reset();
        store.reset();
        disk.close();
    }

    // A file's path inside the case folder.
    QString in_case(const QString& relative) const { return QDir(disk.folder()).filePath(relative); }

    // Every write to the case file fails with SQLite's own error while on.
    void set_read_only(bool on)
    {
        const QString pragma = on ? QStringLiteral("PRAGMA query_only = ON")
                                  : QStringLiteral("PRAGMA query_only = OFF");
        ASSERT_EQ(sqlite3_exec(db->core().project_conn()->handle(), pragma.toUtf8().constData(), nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
    }

    // A count that moves whenever a row of the case file changes.
    quint64 rows_revision() const { return store->rows_revision().value_or(0); }

    // A rectangle item in the scene (or under `parent`).
    TestRectItem* rect_item(const QString& id, const QString& element = QStringLiteral("Callout"),
                            const QRectF& rect = QRectF(0, 0, 60, 40), QGraphicsItem* parent = nullptr,
                            const QString& entity = QStringLiteral("ANNOTATION"))
    {
        auto* item = new TestRectItem(id, element, rect, parent, entity);
        // A child comes into the scene through its parent; an item without one is handed over
        // here, and the scene then owns it. The returned pointer is good until the scene is
        // cleared.
        if (!parent)
            scene.addItem(item);
        return item;
    }

    TestPageItem* page_item(const QString& id, const QRectF& reference = QRectF(0, 0, 600, 800))
    {
        auto* item = new TestPageItem(id, reference);
        scene.addItem(item);
        return item;
    }

    // The row as another reader of the case file sees it.
    QVariantMap row(const QString& id) const
    {
        const auto rows = SqliteObjectStore::read_back(path, "SELECT * FROM canvas_objects WHERE object_id = ?", {id});
        // A missing row comes back as an empty map, whose values read as 0 or empty text, so check
        // isEmpty() before trusting a zero.
        return rows.isEmpty() ? QVariantMap{} : rows.first();
    }

    QVariantMap stored_metadata(const QString& id) const
    {
        return IDRegistry::metadata_from_json(row(id).value("metadata_json")).toMap();
    }

    CaseOnDisk disk;
    DatabaseManager* db = nullptr;
    QString path;
    std::unique_ptr<ProjectObjectRowStore> store;
    CaseDocument document;
    QGraphicsScene scene;
    std::unique_ptr<MatrixSlideObjects> matrix;
    std::optional<QString> current_slide = QStringLiteral("slide_a");
};

// Records the registry's announcements in the order they arrive.
class SignalRecorder
{
public:
    explicit SignalRecorder(MatrixSlideObjects* m, bool with_visuals = false)
    {
        // With m_context as the receiver, the connections end with the recorder and no lambda runs
        // on a dead one. Only the signal's name is kept, once per emission, so repeats show up as
        // repeated entries.
        QObject::connect(m, &MatrixSlideObjects::node_updated, &m_context,
                         [this](NodePtr) { names.append("node_updated"); });
        QObject::connect(m, &MatrixSlideObjects::selection_changed, &m_context,
                         [this](const QStringList&) { names.append("selection_changed"); });
        QObject::connect(m, &MatrixSlideObjects::metadata_changed, &m_context,
                         [this](const QString&, const QVariantMap&) { names.append("metadata_changed"); });
        QObject::connect(m, &MatrixSlideObjects::bates_changed, &m_context,
                         [this](const QString&, const QString&) { names.append("bates_changed"); });
        QObject::connect(m, &MatrixSlideObjects::visibility_changed, &m_context,
                         [this](const QString&, bool) { names.append("visibility_changed"); });
        if (with_visuals)
            QObject::connect(m, &MatrixSlideObjects::visuals_changed, &m_context,
                             [this](const QString&, const QVariantMap&) { names.append("visuals_changed"); });
        QObject::connect(m, &MatrixSlideObjects::object_registered, &m_context,
                         [this](const QString&, CanvasObjectItem*) { names.append("object_registered"); });
        QObject::connect(m, &MatrixSlideObjects::object_removed, &m_context,
                         [this](const QString&) { names.append("object_removed"); });
        QObject::connect(m, &MatrixSlideObjects::clone_removed, &m_context,
                         [this](const QString&, CanvasObjectItem*) { names.append("clone_removed"); });
        QObject::connect(m, &MatrixSlideObjects::z_stack_changed, &m_context,
                         [this](const QStringList&) { names.append("z_stack_changed"); });
        QObject::connect(m, &MatrixSlideObjects::global_interaction_state_changed, &m_context,
                         [this]() { names.append("global_interaction_state_changed"); });
    }
    QStringList names;

private:
    // Declared after names so that it is destroyed first, which cuts the connections while the
    // list still exists.
    QObject m_context;
};

// One list serves the whole test program and nothing here empties it, so a test that compares
// lines should clear it first.
inline QStringList& captured_log_lines()
{
    static QStringList lines;
    return lines;
}

inline void capture_log_line(const QByteArray& line) { captured_log_lines().append(QString::fromUtf8(line)); }
