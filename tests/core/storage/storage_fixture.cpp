/*
 * Sets up a project database in a temporary folder for storage tests and counts its callbacks, so
 * a test can check how often it wrote, opened or saved. Two helpers work on database files outside
 * that object.
 */
#include "storage_fixture.h"

#include "core/storage/sqlite_connection.h"

#include <QDir>
#include <QFile>
#include <QProcess>

StorageFixture::StorageFixture()
{
    ProjectDatabase::Callbacks callbacks;
    callbacks.on_write = [this] { ++writes; };
    callbacks.on_opened = [this](const QString&) { ++opened; };
    callbacks.on_saved = [this] { ++saved; };
    callbacks.default_cases_dir_provider = [this] { return m_dir.filePath(QStringLiteral("cases")); };
    m_db = std::make_unique<ProjectDatabase>(m_dir.filePath(QStringLiteral("state")), callbacks);
}

QString StorageFixture::open_case(const QString& name)
{
    const QString file = m_db->create_case_project(name, m_dir.path());
    m_db->open_project(file);
    return file;
}

QStringList sqlite3_cli(const QString& file, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    // Waits up to 30 seconds; a program that cannot start gives an empty list.
    p.waitForFinished(30000);
    QStringList out;
    for (const QString& line :
         QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out.append(line.trimmed());
    return out;
}

void create_database_from_script(const QString& file, const QString& script_path)
{
    QFile script(script_path);
    script.open(QIODevice::ReadOnly);
    SqliteConnection conn;
    conn.open(file, SqliteConnection::Mode::ReadWriteCreate);
    // The bytes read stay alive until exec returns, since the temporary lasts for the whole
    // statement.
    conn.exec(script.readAll().constData());
}
