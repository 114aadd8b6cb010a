// What a player might type into "Change Money": the one list every random player reads.
#include "sim/MoneyTexts.h"

#include <cstddef>

namespace sim {

// The table CMake generates from tests/support/money_texts.json (MoneyTextsTable.cpp.in).
extern const MoneyTextPart MoneyTextParts[];
extern const std::size_t MoneyTextPartCount;

const std::vector<std::string>& MoneyTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < MoneyTextPartCount; ++i) {
            const MoneyTextPart& p = MoneyTextParts[i];
            out.resize(static_cast<std::size_t>(p.Text) + 1);
            for (int k = 0; k < p.Times; ++k)
                out.back().append(p.Bytes);
        }
        return out;
    }();
    return texts;
}

} // namespace sim
