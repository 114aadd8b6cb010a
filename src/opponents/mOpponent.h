// The turn cycle and the computer opponents: their build-up, marching and attacks.
#pragma once

#include <cstdint>

#include "ui/toolkit/Toolkit.h"

namespace mOpponent {

// Turn cycle.
/// Plays the round of opponent turns after the human's "End Turn".
void EndTurn();
/// Asks whether to play again; returns only when a new game was set up.
void GameOver(std::int16_t Won);
/// -1 while a castle that is not the human's remains (one of nobody counts too).
std::int16_t EnemyCastlesLeft();
/// -1 while the human owns a castle.
std::int16_t HumanHasCastle();
/// Eliminates every player that owns no castle.
void CheckDeaths();
/// True when player `p` has been eliminated.
std::int16_t IsDead(std::int16_t p);
/// Records player `p` as eliminated.
void AddDead(std::int16_t p);
/// Announces player `p`'s death and clears all its pieces.
void KillPlayer(std::int16_t p);
/// Colours the tool panel for player `p`.
void ShowPlayerColour(std::int16_t p);
/// The tool panel's colour on player `p`'s turn; the window's own colour for the human (1) and
/// for a number that names no opponent.
tk::Colour PanelColour(std::int16_t p);
/// Shows or hides the command labels 0 to 3.
void ShowButtons(std::int16_t Visible);
/// Gives every tile its move and attack rights back and pays every castle its income (30 to
/// 79, a draw each, held at 32767), as a round ends.
void ResetMovesAndCollectIncome();

// Build-up.
/// Trains a troop or upgrades one for CurPlayer.
void Reinforce();
/// Number of tiles owned by CurPlayer.
std::int16_t CountPieces();
/// Sum of the levels of CurPlayer's tiles.
std::int16_t SumLevels();
/// Puts CurPlayer's first troop below level 3 up for a raise, paid by its castle; -1 when
/// there was one (even if the castle could not pay), 0 when there is none.
std::int16_t UpgradeTroop();
/// Tries one training at each castle of CurPlayer that holds more than 25, in board order, when
/// CurPlayer's pieces as they are then (the trainings before included) are fewer than the limit
/// of that castle's style.
void TrainTroops();
/// Tries to train one new troop (soldier or mage, drawn) on free land beside castle `c`, in the
/// slots the caller filled; the money comes back when 50 draws find no free land.
void TrainAt(std::int16_t c);

// Targets and marching.
/// Gives each of CurPlayer's troops without a target a random tile held by another player and
/// adds the troop to that tile's hunters; none when no such tile exists.
void ChooseTargets();
/// When the style of CurPlayer's castle lets them march, moves each of its troops that can move
/// and whose target lies outside its striking reach one tile toward it (a mage right beside its
/// target marches too, to reach its striking distance).
void MarchTroops();
/// The direction (1 up, 2 down, 3 right, 4 left, 0 none) of the step from `a` toward `t` onto
/// free land in the slots, which the caller filled for `a`.
std::int16_t StepToward(std::int16_t a, std::int16_t t);
/// -1 when no tile next to the castle in the slots is plain land.
std::int16_t CastleBoxedIn();
/// -1 when `i` is a tile of plain land.
std::int16_t IsFreeLand(std::int16_t i);

// Attacks.
/// Lets every troop of CurPlayer attack the first enemy in its reach.
void AttackEnemies();
/// The first enemy in the slots (below, above, left, right), or 0.
std::int16_t FirstEnemyInReach();
/// Carries out the attack of troop `a` on the piece on `v`.
void ResolveAttack(std::int16_t a, std::int16_t v);

} // namespace mOpponent
