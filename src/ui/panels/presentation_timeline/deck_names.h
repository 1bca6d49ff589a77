#pragma once

#include <QString>

// A deck nobody renamed is stored under its English name ("Deck 2"), as
// every case file written so far holds it, and shown in the window's
// language; a name the user typed is stored and shown as typed.
namespace deck_names {

// The name stored for the n-th deck (from one) while nobody renames it.
QString stored_default(int n);
// What the timeline shows for a stored deck name.
QString shown(const QString& stored);

} // namespace deck_names
