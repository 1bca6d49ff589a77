/*
 * Builds label text from lookup answers that may be of any type, may be missing or may throw.
 * resolve walks from a node towards its parents, passing each label answer through ask, which
 * catches exceptions, and as_label_text, which turns it into text or nothing. whole_number is the
 * one test for integers; ordinal_of narrows it to a positive int for numbered.
 */
#include "core/canvas/identity/display_label.h"

#include "core/diagnostics/logger.h"

#include <QStringList>

#include <cmath>

#include <exception>
#include <typeinfo>

static Logger& logger = get_logger("core.canvas.identity.display_label");

std::optional<qint64> whole_number(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::Double: {
        // JSON keeps no integer type: a stored 2 reads back as 2.0.
        const double d = value.toDouble();
        // The finite test matters because casting infinity to an integer is undefined. The limit
        // lies just under 2^53, up to which a double holds each integer exactly; 2.0 gives 2 and
        // 2.5 gives none.
        if (std::isfinite(d) && std::trunc(d) == d && std::abs(d) < 9.0e15)
            return static_cast<qint64>(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<int> ordinal_of(const QVariant& value)
{
    const auto number = whole_number(value);
    // The range is checked while the value is still 64 bits wide: 2147483648 gives none instead of
    // wrapping in the cast.
    if (!number || *number < 1 || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*number);
}

int next_number(const QSet<int>& reserved)
{
    int n = 1;
    while (reserved.contains(n))
        ++n;
    return n;
}

namespace {

// Answers none on failure, logging only the failure's type name.
QVariant ask(const LabelLookup& lookup, const QString& id)
{
    // Calling an empty std::function would throw, so an unset lookup is answered here without a
    // warning.
    if (!lookup)
        return {};
    try {
        return lookup(id);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("display label lookup failed (%1)").arg(QString::fromLatin1(typeid(e).name())));
    } catch (...) {
        logger.warning(QStringLiteral("display label lookup failed (%1)").arg(QStringLiteral("unknown")));
    }
    return {};
}

QString as_label_text(const QVariant& answer)
{
    if (!answer.isValid() || answer.isNull())
        return {};
    if (answer.typeId() == QMetaType::QString)
        return answer.toString();
    if (const auto number = whole_number(answer))
        return QString::number(*number);
    logger.warning(
        QStringLiteral("display label lookup answered %1, not text").arg(QString::fromLatin1(answer.typeName())));
    return {};
}

} // namespace

QString display_label::resolve(const QString& node_id, const LabelLookup& own_label, const LabelLookup& parent_of,
                               int max_links)
{
    QStringList parts;
    QSet<QString> seen;
    QString current = node_id;
    int steps = 0;
    while (!current.isEmpty() && steps < max_links) {
        // With a as the parent of b and b of a, the walk asks for both labels once and ends here.
        if (seen.contains(current))
            break;
        seen.insert(current);
        ++steps;
        const QString text = as_label_text(ask(own_label, current));
        // A node without a label still uses up a step but adds no stray separator.
        if (!text.isEmpty())
            parts.append(text);
        const QVariant parent = ask(parent_of, current);
        if (!parent.isValid() || parent.isNull())
            break;
        if (parent.typeId() != QMetaType::QString)
            break;
        current = parent.toString();
    }
    return parts.join(LABEL_SEPARATOR);
}

QString numbered(const QString& type_name, const QVariant& number)
{
    const QString name = type_name.trimmed();
    if (name.isEmpty())
        return {};
    const auto n = ordinal_of(number);
    if (!n)
        return name;
    return name + QLatin1Char(' ') + QString::number(*n);
}
