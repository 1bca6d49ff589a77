#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <optional>

class FileLoader;

// Turns an image file, or one page of a PDF, into a pixmap for placing on
// the canvas. The shell makes one and hands it to the import service; GUI
// thread only.
class ImportMediaManager : public QObject
{
    Q_OBJECT

public:
    // Without a loader (until one is set) nothing is turned into a pixmap.
    explicit ImportMediaManager(FileLoader* loader = nullptr, QObject* parent = nullptr);

    FileLoader* file_loader() const;
    void set_file_loader(FileLoader* loader);

    // A null pixmap when there is nothing to show: empty path, unreadable or
    // oversized picture, a page outside the document, an unsupported kind.
    // `page_number` counts from 0; none: the "#page=N" suffix (N - 1), else 0.
    QPixmap import_from_path(const QString& path, std::optional<int> page_number = std::nullopt) const;

private:
    QPointer<FileLoader> m_loader;
};
