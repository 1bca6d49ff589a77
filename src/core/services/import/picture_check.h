#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Why a picture file cannot be placed, so the notice can say so, and the
// decoder's memory bound that lets every picture within the size cap decode.
namespace picture_check {

enum class Problem { None, NotAPicture, NoReader, Unreadable, TooLarge };

// Megabytes a decoded picture may take: the 40 MP cap at 8 bytes a pixel
// (16 bits a channel), so no picture under the cap is refused by the decoder.
int allocation_limit_mb();
// Sets the decoder's bound for the process; called once at start-up.
void apply_allocation_limit();

// Decodes the file to tell why it does not place.
Problem problem_of(const QString& path);
// The notice for a picture that does not place; empty for None and
// NotAPicture (those are not refused as pictures).
QString refusal(const QString& path, Problem problem);

// The picture formats the catalogue accepts that none of `readers` reads
// (".webp"); each is logged as a warning. At start-up with the installed
// readers, so a machine without an image plug-in says so before a drop.
QStringList report_missing_readers(const QList<QByteArray>& readers);

} // namespace picture_check
