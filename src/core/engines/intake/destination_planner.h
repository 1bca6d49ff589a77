#pragma once

#include <QSet>
#include <QString>

#include <functional>

namespace intake {

// Picks destinations for the files of one drop. Names already handed out are
// remembered in lower case, so two files of one drop never share a
// destination, also on file systems that ignore letter case. The disk facts
// come from the caller.
class DestinationPlanner
{
public:
    using ExistsFn = std::function<bool(const QString& path)>;
    using IdenticalFn = std::function<bool(const QString& path)>;

    struct Choice
    {
        QString dest;
        bool already_present = false;
    };

    // `first_choice` is the bucket joined with the source's name. An
    // identical file there (asked only when the name is not yet taken) means
    // already present; else the first name of the collision ladder that is
    // neither taken nor on disk.
    Choice choose(const QString& first_choice, const ExistsFn& exists, const IdenticalFn& identical);

    bool is_taken(const QString& path) const;
    void mark_taken(const QString& path);

private:
    QSet<QString> m_taken;
};

} // namespace intake
