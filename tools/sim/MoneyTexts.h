// What a player might type into "Change Money": the one list every random player reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sim {

/// One row of the table CMake generates from tests/support/money_texts.json: text number
/// `Text` (from 0) goes on with `Bytes`, `Times` times over.
struct MoneyTextPart {
    int Text;
    std::string_view Bytes;
    int Times;
};

/// The texts of tests/support/money_texts.json as it was at build time, in order; joined from
/// the generated table at the first call.
const std::vector<std::string>& MoneyTexts();

} // namespace sim
