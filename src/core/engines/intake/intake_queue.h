#pragma once

#include "core/engines/intake/planned_file.h"

#include <QList>
#include <QMutex>

#include <optional>

namespace intake {

// The work list of one run, keyed on exact destination paths. The worker
// takes and finishes files while the GUI thread may promote one or ask how
// many are ahead of it; one mutex guards the list and the file in flight, and
// no operation waits on anything but it.
class IntakeQueue
{
public:
    explicit IntakeQueue(QList<PlannedFile> files = {});

    qsizetype remaining() const;
    qsizetype size() const { return remaining(); }
    std::optional<PlannedFile> take_next();
    void finish_current();
    bool promote(const QString& dest);
    std::optional<qsizetype> files_ahead_of(const QString& dest) const;
    QList<PlannedFile> drain();

private:
    mutable QMutex m_mutex;
    QList<PlannedFile> m_queued;
    std::optional<PlannedFile> m_in_flight;
};

} // namespace intake
