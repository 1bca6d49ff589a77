#pragma once

#include <QString>
#include <QUndoCommand>

// Undo entries of the timeline's own edits. They hold ids and values, look
// their service up when they run, and write nothing when it is gone.
namespace video_editor {

// A designation's fine trims (head and tail, ms), the bracket keys' edit:
// trims change what it plays, never what it cites, so a back-fill keeps them.
class DesignationTrimCommand : public QUndoCommand
{
public:
    using Trims = std::pair<qint64, qint64>;
    DesignationTrimCommand(const QString& designation_id, Trims before, Trims after, bool applied = true);
    void redo() override;
    void undo() override;

private:
    void write(Trims trims);

    QString m_id;
    Trims m_before;
    Trims m_after;
    bool m_skip;
};

// A page's start on the source clock: its own inverse.
class PageBoundaryCommand : public QUndoCommand
{
public:
    PageBoundaryCommand(const QString& source_id, int page, qint64 before_ms, qint64 after_ms, bool applied = true);
    void redo() override;
    void undo() override;

private:
    void write(qint64 ms);

    QString m_source;
    int m_page;
    qint64 m_before;
    qint64 m_after;
    bool m_skip;
};

} // namespace video_editor
