#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

// A slide named by its stored id. Typed so a slide is never mistaken for an
// object id or a title on its way from the timeline to the views; the text
// is read only where a row is written or a setting kept.
class SlideId
{
public:
    SlideId() = default;
    explicit SlideId(QString value) : m_value(std::move(value)) {}

    const QString& value() const { return m_value; }
    bool is_valid() const { return !m_value.isEmpty(); }

    friend bool operator==(const SlideId& a, const SlideId& b) { return a.m_value == b.m_value; }
    friend bool operator!=(const SlideId& a, const SlideId& b) { return !(a == b); }
    friend size_t qHash(const SlideId& id, size_t seed = 0) { return qHash(id.m_value, seed); }

private:
    QString m_value;
};

Q_DECLARE_METATYPE(SlideId)
