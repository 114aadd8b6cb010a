// The turn cycle and the computer opponents: their build-up, marching and attacks.
#include "opponents/mOpponent.h"

#include "state/mGlobals.h"

using namespace mGlobals;

namespace mOpponent {
// INTERIM (replaced by the opponents work).
void EndTurn() {}
void GameOver(std::int16_t) {}
std::int16_t EnemyCastlesLeft() { return True; }
std::int16_t HumanHasCastle() { return True; }
void CheckDeaths() {}
} // namespace mOpponent
