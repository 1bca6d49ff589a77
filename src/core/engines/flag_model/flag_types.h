#pragma once

#include "core/engines/flag_model/flag_skeleton.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A kind of flag the placement palette offers. Its style is the drawing rule
// placed flags get; everything a flag does afterwards follows its skeleton.
struct FlagType
{
    QString name = QStringLiteral("Base"); // registry key; the skeleton's flag_type
    QString label = QStringLiteral("Base"); // the palette button's text
    QString icon; // relative to the interface's icon folder; empty: none
    FlagStyle style = FlagStyle::Card;
    bool ranged = false;

    // A new default skeleton that records this type's name and style.
    FlagSkeleton default_skeleton() const;
};

// One palette button.
struct FlagPaletteEntry
{
    QString name;
    QString label;
    QString icon;

    friend bool operator==(const FlagPaletteEntry&, const FlagPaletteEntry&) = default;
};

// The flag types by name. Built with the eleven types of the catalog; a type
// registered under a taken name replaces the earlier one.
class FlagTypeRegistry
{
public:
    // The palette's order: Flag, Bar, Banner, Marker, Band, Lane, Brace,
    // Shape, Text, Graph, Chronology.
    static const QStringList& palette_order();
    // The program's registry.
    static FlagTypeRegistry& shared();

    FlagTypeRegistry();

    void register_flag_type(const FlagType& type);
    // The type of that name, else the plain Flag, so an unknown name places an
    // ordinary flag.
    FlagType get_flag_type(const QString& name) const;
    // The palette's buttons in palette order; a name of that order that is
    // not registered is left out.
    QList<FlagPaletteEntry> palette_types() const;

private:
    QHash<QString, FlagType> m_types;
};
