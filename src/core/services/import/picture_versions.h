#pragma once

#include "core/services/import/selectable_image_item.h"

#include <QImage>
#include <QString>
#include <QUndoCommand>

#include <optional>

namespace picture_versions {

// The first free derivative name beside the native file: "<stem>_edited.png",
// then "<stem>_edited_2.png", ...; a page's derivative carries its page
// ("<stem>_p3_edited.png"). A stem already ending in "_edited" loses it.
QString derivative_path(const QString& native_path, std::optional<int> page = std::nullopt);

// Writes the picture as a new PNG beside the native file, which must be an
// existing regular file. The file is made under a temporary name in the same
// folder and renamed to a name no file has: an existing file (a user's own
// "x_edited.png" included) is never replaced, and a failed write (read-only
// folder, full disk) leaves no file. Empty on failure, with the reason.
QString write_derivative(const QString& native_path, const QImage& picture, std::optional<int> page = std::nullopt,
                         QString* error = nullptr);

} // namespace picture_versions

// Switches a picture between two sets of versions (before and after a
// white removal), found by object id at each step; a picture that has gone
// is left alone. The derivative stays on disk either way.
class ChangePictureVersionCommand : public QUndoCommand
{
public:
    // `registry` finds the picture's live copies at each step.
    ChangePictureVersionCommand(const QString& object_id, SelectableImageItem::Versions before,
                                SelectableImageItem::Versions after, const QString& text, MatrixSlideObjects* registry);
    void redo() override;
    void undo() override;

private:
    void apply(const SelectableImageItem::Versions& versions);

    QString m_id;
    SelectableImageItem::Versions m_before;
    SelectableImageItem::Versions m_after;
    QPointer<MatrixSlideObjects> m_registry;
};
