// What a player might type into "Change Money": the one list every random player reads.
#include "sim/MoneyTexts.h"

#include <cctype>
#include <stdexcept>

namespace sim {

// The text of tests/support/money_texts.txt, embedded by CMake (MoneyTextsFile.cpp.in).
extern const std::string_view MoneyTextsFile;

namespace {

// Never returns, so code after a failed check may rely on what it tested.
[[noreturn]] void Malformed(int lineNo, const std::string& why) {
    throw std::invalid_argument("money texts, line " + std::to_string(lineNo) + ": " + why);
}

// Gives -1 for anything but a hexadecimal digit; no digit has that value, so callers test for a
// negative result.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text between the quotes of one line, its escapes resolved.
std::string Decode(std::string_view in, int lineNo) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        // Steps onto the character after the backslash. Without the test, a backslash in last
        // place would have the switch read past the end of the view.
        if (++i == in.size())
            Malformed(lineNo, "a lone backslash at the end");
        switch (in[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 'x': {
            // A digit missing at the end of the text becomes -1 too, so one test covers both short
            // and wrong input. For \x41, hi is 4 and lo is 1, which gives 65, the letter A.
            const int hi = i + 1 < in.size() ? HexDigit(in[i + 1]) : -1;
            const int lo = i + 2 < in.size() ? HexDigit(in[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                Malformed(lineNo, "\\x wants two hexadecimal digits");
            out += static_cast<char>(hi * 16 + lo);
            // Leaves i on the second digit; the loop's own step then moves past it.
            i += 2;
            break;
        }
        case '{': {
            // Without a closing brace the digits stay empty and the count is refused, so close is
            // a real position by the time i takes it.
            const std::size_t close = in.find('}', i);
            const std::string_view digits = close == std::string_view::npos
                                                ? std::string_view()
                                                : in.substr(i + 1, close - i - 1);
            bool ok = !digits.empty() && digits.size() <= 7;
            long n = 0;
            for (char d : digits) {
                ok = ok && std::isdigit(static_cast<unsigned char>(d));
                n = n * 10 + (d - '0');
            }
            if (!ok || n < 1 || n > 1'000'000)
                Malformed(lineNo, "\\{N} wants a count from 1 to 1000000");
            if (out.empty())
                Malformed(lineNo, "\\{N} with nothing before it to repeat");
            // The count includes the character already written: a\{3} adds two more and gives aaa,
            // and \{1} adds none. What repeats is the last decoded byte, so \x41\{3} gives AAA.
            out.append(static_cast<std::size_t>(n - 1), out.back());
            i = close;
            break;
        }
        default:
            Malformed(lineNo, std::string("unknown escape \\") + in[i]);
        }
    }
    return out;
}

} // namespace

std::vector<std::string> ParseMoneyTexts(std::string_view file) {
    std::vector<std::string> texts;
    int lineNo = 0;
    while (!file.empty()) {
        const std::size_t end = file.find('\n');
        const std::string_view line = file.substr(0, end);
        // A last line without a line break leaves nothing behind, which ends the loop.
        file = end == std::string_view::npos ? std::string_view() : file.substr(end + 1);
        // Counted before blank lines and # lines are skipped, so the number in an error matches
        // the file.
        ++lineNo;
        if (line.empty() || line.front() == '#')
            continue;
        // The length test keeps a single quote from passing as both opening and closing one. Two
        // quotes alone give an empty text, and quotes further inside need no escape.
        if (line.size() < 2 || line.front() != '"' || line.back() != '"')
            Malformed(lineNo, "a text stands between double quotes, alone on its line");
        texts.push_back(Decode(line.substr(1, line.size() - 2), lineNo));
    }
    return texts;
}

const std::vector<std::string>& MoneyTexts() {
    // Parsing at the first call avoids depending on the order in which globals in different source
    // files are initialised. If it throws, the next call tries again.
    static const std::vector<std::string> texts = ParseMoneyTexts(MoneyTextsFile);
    return texts;
}

} // namespace sim
