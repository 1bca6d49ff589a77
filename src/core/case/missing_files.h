#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// The files a case names (slide documents, exhibits, pictures, videos,
// transcripts and sync files) that are not on disk. Read through a
// read-only connection of its own, so it runs on any thread and never
// touches the open case's connection or writes anything.
namespace missing_files {

enum class Kind { Document, Exhibit, Picture, Video, Transcript };

struct MissingFile
{
    Kind kind = Kind::Document;
    // As the user knows it: relative to the case folder inside it, else the
    // path as stored.
    QString shown;
};

// Each missing file once, in the order the case names them. Setting `stop`
// ends the walk early with what was found so far.
QList<MissingFile> find(const QString& project_path, const std::atomic_bool* stop = nullptr);

// One line for the user naming the missing files, at most `named` of them
// and how many more; empty when none is missing.
QString notice(const QList<MissingFile>& missing, int named = 5);

} // namespace missing_files
