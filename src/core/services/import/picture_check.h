#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// Why a picture file cannot be placed, so the notice can say so, and the
// decoder's memory bound that lets every picture within the size cap decode.
namespace picture_check {

// A picture too large is refused for the limit it is over: a side longer
// than 16 384 pixels, or more than 40 megapixels.
enum class Problem { None, NotAPicture, NoReader, Unreadable, SideTooLong, TooManyPixels };

struct Finding
{
    Problem problem = Problem::None;
    QSize size; // as stored, for a picture too large
};

// Megabytes a decoded picture may take: the 40 MP cap at 8 bytes a pixel
// (16 bits a channel), so no picture under the cap is refused by the decoder.
int allocation_limit_mb();
// Sets the decoder's bound for the process; called once at start-up.
void apply_allocation_limit();

// Decodes the file to tell why it does not place.
Finding examine(const QString& path);
inline Problem problem_of(const QString& path) { return examine(path).problem; }
// The notice for a picture that does not place, naming the limit it is
// over; empty for None and NotAPicture (those are not refused as pictures).
QString refusal(const QString& path, const Finding& finding);

// How many pages a picture file holds: a multi-page TIFF (a scanned
// bundle) more than one; every other picture, an animation included, one.
int page_count(const QString& path);
// For a placed picture of several pages, the notice that only its first
// page is shown; none for a picture of one.
std::optional<QString> first_page_notice(const QString& path, const QString& name);

// The picture formats the catalogue accepts that none of `readers` reads
// (".webp"); each is logged as a warning. At start-up with the installed
// readers, so a machine without an image plug-in says so before a drop.
QStringList report_missing_readers(const QList<QByteArray>& readers);

} // namespace picture_check
