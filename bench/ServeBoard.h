// The board the bench's served windows share, every host alike: a fixed block of the seeded game.
#pragma once

#include <functional>
#include <string>

#include "ui/toolkit/Damage.h"

namespace bench {

/// Finds a 5 x 6 block of land near the middle of the board with no castle in it, where the
/// fixture lies (A its middle, B right of A, C below A); false when the board has none.
bool PlaceServeBoard();

/// Puts the block back: land throughout, the human's level-2 soldier at A, an enemy soldier at
/// B, free land at C, money at the human's castle for any command, the castle selected as in a
/// new game, nothing armed. Runs inside a delivered event (tk::Deliver), so that the host
/// repaints what changed.
void Fixture();

/// The commands every served window answers alike, with `centre` turning a surface rectangle
/// into the screen point the X client clicks ("at X Y"):
///   fixture          the block put back                          -> ok | refused
///   pos A|B|C        the centre of that tile on the screen                 -> at X Y
///   pos button TEXT  the centre of the visible, enabled command with TEXT  -> at X Y | none
/// Answers "" for any other line, which is the host's to answer.
std::string Answer(const std::string& line,
                   const std::function<std::string(const tk::PxRect&)>& centre);

} // namespace bench
