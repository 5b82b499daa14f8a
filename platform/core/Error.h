#pragma once

#include <stdexcept>
#include <string>

namespace orv {

// The one failure type of the program. Its text is what the error box shows; a handler that
// raises it stops where it is and keeps everything it had already done.
class EError : public std::runtime_error {
public:
    explicit EError(const std::string& message) : std::runtime_error(message), message_(message) {}

    // The whole text: what() would stop at a NUL byte a file name or a value may hold.
    const std::string& message() const { return message_; }

    static EError cannotOpen(const std::string& path) { return EError("Cannot open file " + path); }
    static EError cannotCreate(const std::string& path) {
        return EError("Cannot create file " + path);
    }
    static EError notInteger(const std::string& text) {
        return EError("'" + text + "' is not a valid integer value");
    }
    static EError listIndex(long long index) {
        return EError("List index out of bounds (" + std::to_string(index) + ")");
    }
    static EError streamWrite() { return EError("Stream write error"); }
    static EError jpeg(int code) { return EError("JPEG error #" + std::to_string(code)); }
    static EError memoCapacity() { return EError("Text exceeds memo capacity"); }

private:
    std::string message_;
};

// The text the error box shows: a full stop is added when the last character sorts after ".".
std::string errorBoxText(const std::string& message);

} // namespace orv
