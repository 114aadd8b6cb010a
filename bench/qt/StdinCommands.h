// The command channel of the bench's Qt programs: lines read from standard input in Qt's loop.
#pragma once

#include <unistd.h>

#include <functional>
#include <string>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace bench {

/// Hands each line that arrives on standard input to `onLine`, from Qt's event loop, while it
/// lives; the end of the input or a line "quit" ends the event loop.
class StdinCommands {
public:
    explicit StdinCommands(std::function<void(const std::string&)> onLine)
        : onLine_(std::move(onLine)) {
        QObject::connect(&input_, &QSocketNotifier::activated, [this] { Read(); });
    }

private:
    void Read() {
        char buffer[4096];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending_.append(buffer, static_cast<std::size_t>(n));
        std::size_t eol;
        while ((eol = pending_.find('\n')) != std::string::npos) {
            const std::string line = pending_.substr(0, eol);
            pending_.erase(0, eol + 1);
            if (line == "quit") {
                QCoreApplication::quit();
                return;
            }
            onLine_(line);
        }
    }

    QSocketNotifier input_{STDIN_FILENO, QSocketNotifier::Read};
    std::string pending_;
    std::function<void(const std::string&)> onLine_;
};

} // namespace bench
