#pragma once

#include <QString>

// Why a picture file cannot be placed, so the notice can say so, and the
// decoder's memory bound that lets every picture within the size cap decode.
namespace picture_check {

enum class Problem { None, NotAPicture, Unreadable, TooLarge };

// Megabytes a decoded picture may take: the 40 MP cap at 8 bytes a pixel
// (16 bits a channel), so no picture under the cap is refused by the decoder.
int allocation_limit_mb();
// Sets the decoder's bound for the process; called once at start-up.
void apply_allocation_limit();

// Reads the file's header only.
Problem problem_of(const QString& path);

} // namespace picture_check
