// What a player might type into "Change Money": the one list every random player reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sim {

/// The texts of a file in the form of tests/support/money_texts.txt (one text a line between
/// double quotes, with \\ \t \n \r \xNN and \{N}), in order; throws std::invalid_argument
/// naming the line of anything else.
std::vector<std::string> ParseMoneyTexts(std::string_view file);

/// The texts of tests/support/money_texts.txt as it was at build time; parsed at the first call.
const std::vector<std::string>& MoneyTexts();

} // namespace sim
