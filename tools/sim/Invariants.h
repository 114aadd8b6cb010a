// The invariants of a game between two inputs, checked by the simulator, the soak and tests.
#pragma once

#include <string>

namespace sim {

/// The broken invariants of the game state as it stands between two inputs; empty when all
/// hold: the grid and the records agree; every tile has a picture, sound levels, counters,
/// targets, hunters and flags; no player outside 1 to Players + 1 owns a castle and none owns
/// two (castles of nobody, NoOwner or 0, which a Level Up or Upgrade of a land tile and a troop
/// parked on a castle leave behind, are allowed); every player without a castle is eliminated
/// once and an eliminated opponent owns nothing; `Selected`, `Mode` and the neighbour slots
/// hold values they may hold; no temporary picture file is left. `windowMustTakeInput`: the
/// human may act now, so the window must be enabled and shown.
std::string CheckState(bool windowMustTakeInput = true);

} // namespace sim
