/*
 * Holds the flag types by name and offers them to the palette. The constructor registers the
 * catalog, get_flag_type() falls back to the plain flag for unknown names, and palette_types()
 * filters a fixed order by what is registered. A type's default_skeleton() carries its name and
 * style into a new flag.
 */
#include "core/engines/flag_model/flag_types.h"

namespace {

// The plain flag: the fallback for any name the registry does not hold.
FlagType plain_flag()
{
    return FlagType{QStringLiteral("Flag"), QStringLiteral("Flag"), QStringLiteral("icons/flag_types/flag.png"),
                    FlagStyle::Card, false};
}

// Derives the rest from name and style: "Bar" gets the icon "icons/flag_types/bar.png" and is
// ranged because is_ranged_style() says so for its style.
FlagType catalog_type(const char* name, FlagStyle style)
{
    const QString n = QLatin1String(name);
    return FlagType{n, n, QStringLiteral("icons/flag_types/%1.png").arg(n.toLower()), style, is_ranged_style(style)};
}

} // namespace

FlagSkeleton FlagType::default_skeleton() const
{
    FlagSkeleton s = FlagSkeleton::default_skeleton();
    s.flag_type = name;
    s.style = style;
    return s;
}

const QStringList& FlagTypeRegistry::palette_order()
{
    static const QStringList order = {
        QStringLiteral("Flag"), QStringLiteral("Bar"),   QStringLiteral("Banner"),     QStringLiteral("Marker"),
        QStringLiteral("Band"), QStringLiteral("Lane"),  QStringLiteral("Brace"),      QStringLiteral("Shape"),
        QStringLiteral("Text"), QStringLiteral("Graph"), QStringLiteral("Chronology"),
    };
    return order;
}

FlagTypeRegistry& FlagTypeRegistry::shared()
{
    // Built on the first call; the language runs this initialisation once even when threads race
    // to it.
    static FlagTypeRegistry registry;
    return registry;
}

FlagTypeRegistry::FlagTypeRegistry()
{
    register_flag_type(plain_flag());
    register_flag_type(catalog_type("Bar", FlagStyle::Bar));
    register_flag_type(catalog_type("Banner", FlagStyle::Banner));
    register_flag_type(catalog_type("Marker", FlagStyle::Marker));
    register_flag_type(catalog_type("Band", FlagStyle::Band));
    register_flag_type(catalog_type("Lane", FlagStyle::Lane));
    register_flag_type(catalog_type("Brace", FlagStyle::Brace));
    register_flag_type(catalog_type("Shape", FlagStyle::Shape));
    register_flag_type(catalog_type("Text", FlagStyle::Text));
    // Graph and Chronology draw as cards, like Flag.
    register_flag_type(catalog_type("Graph", FlagStyle::Card));
    register_flag_type(catalog_type("Chronology", FlagStyle::Card));
}

void FlagTypeRegistry::register_flag_type(const FlagType& type) { m_types.insert(type.name, type); }

FlagType FlagTypeRegistry::get_flag_type(const QString& name) const
{
    const auto it = m_types.constFind(name);
    // Returns a copy, which stays valid when types are registered later. The fallback is built
    // anew, so replacing the registered "Flag" does not change what unknown names get.
    return it != m_types.constEnd() ? *it : plain_flag();
}

QList<FlagPaletteEntry> FlagTypeRegistry::palette_types() const
{
    QList<FlagPaletteEntry> entries;
    // QHash keeps no order, so the walk follows the palette order. A type registered under a name
    // outside that list can be looked up but gets no button.
    for (const QString& name : palette_order()) {
        const auto it = m_types.constFind(name);
        if (it != m_types.constEnd())
            entries.append({it->name, it->label, it->icon});
    }
    return entries;
}
