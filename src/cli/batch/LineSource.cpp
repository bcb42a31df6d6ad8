#include "cli/batch/LineSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

bool TVectorSource::Next(std::string& line) {
    if (Position >= Lines.size()) {
        return false;
    }
    line = Lines[Position++];
    return true;
}

bool TStreamSource::Next(std::string& line) {
    if (!std::getline(Stream, line)) {
        return false;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

// Bytes already read into the stream's buffer, or readable without waiting, count as ready.
bool TStreamSource::Ready() {
    return Stream.good() && Stream.rdbuf()->in_avail() > 0;
}

bool TDescriptorSource::ReadMore() {
    if (Ended) {
        return false;
    }
    constexpr std::size_t ReadSize = 1 << 16;
    Buffer.erase(0, Start);
    Start = 0;
    const std::size_t used = Buffer.size();
    Buffer.resize(used + ReadSize);
    ssize_t got = 0;
    do {
        got = ::read(Fd, Buffer.data() + used, ReadSize);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        const int error = errno;
        Buffer.resize(used);
        throw std::runtime_error(std::string("Cannot read standard input: ") +
                                 std::strerror(error));
    }
    Buffer.resize(used + static_cast<std::size_t>(got));
    Ended = got == 0;
    return !Ended;
}

bool TDescriptorSource::Next(std::string& line) {
    // An overlong line keeps this much, enough to tell it from a line that fits with its CR.
    constexpr std::size_t KeptBytes = MaxLineBytes + 1;
    bool taken = false; // line holds the line's start, and the rest is being skipped
    bool cut = false;   // bytes of the line were left out
    std::size_t searched = Start;
    for (;;) {
        const std::size_t end = Buffer.find('\n', searched);
        const std::size_t stop = end == std::string::npos ? Buffer.size() : end;
        if (!taken && (end != std::string::npos || stop - Start >= KeptBytes)) {
            line.assign(Buffer, Start, std::min(stop - Start, KeptBytes));
            taken = true;
            cut = stop - Start > KeptBytes;
        } else if (taken && stop > Start) {
            cut = true;
        }
        if (end != std::string::npos) {
            Start = end + 1;
            break;
        }
        if (taken) {
            Start = Buffer.size(); // the skipped bytes need no room
        }
        searched = Buffer.size() - Start; // where the search goes on once the bytes move down
        if (!ReadMore()) {
            if (taken) {
                break;
            }
            if (Start == Buffer.size()) {
                return false;
            }
            line.assign(Buffer, Start);
            Start = Buffer.size();
            break;
        }
    }
    if (!cut && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

// Bytes already read, or readable without waiting, count as ready.
bool TDescriptorSource::Ready() {
    if (Start < Buffer.size()) {
        return true;
    }
    if (Ended) {
        return false;
    }
    pollfd input{Fd, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0;
}
