#pragma once

#include <QString>
#include <stdexcept>

namespace knot {

// A failure the user is told about: the message is the program's own text,
// shown as it stands in the error box or on the command line.
class KnotError : public std::runtime_error {
public:
    explicit KnotError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString &message() const noexcept { return message_; }

private:
    QString message_;
};

} // namespace knot
