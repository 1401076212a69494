// One state-stream update of a networked object. On the owner's device it is writing and each
// observer sends its values; on the others it is reading and each observer receives the same
// values in the same order. A value of the wrong type or a missing value is a logged error:
// that read and every later read of the update give nothing, so the observer keeps its state.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "platform/net/NetValue.h"

namespace tiltaro {

class Log;

class NetStream {
public:
    // A writing stream.
    NetStream() = default;
    // A reading stream over received values; errors go to log with `what` naming the object.
    NetStream(NetArgs values, Log* log, std::string what);

    bool isWriting() const { return writing_; }
    bool isReading() const { return !writing_; }

    // Built in place: GCC 12 warns falsely about moving a variant that could hold a string.
    template <class V>
    void send(V&& value) {
        values_.emplace_back(std::forward<V>(value));
    }
    template <class T>
    std::optional<T> receive() {
        if (failed_ || writing_) return std::nullopt;
        if (next_ >= values_.size()) {
            fail("fewer values than read");
            return std::nullopt;
        }
        if (const T* v = std::get_if<T>(&values_[next_])) {
            ++next_;
            return *v;
        }
        fail(std::string("value ") + std::to_string(next_ + 1) + " is " + typeName(values_[next_]));
        return std::nullopt;
    }
    // Sends v when writing; reads into v when reading (v stays as it was on an error).
    template <class T>
    void serialize(T& v) {
        if (writing_) {
            send(v);
        } else if (auto r = receive<T>()) {
            v = *r;
        }
    }

    bool failed() const { return failed_; }
    const NetArgs& values() const { return values_; }

private:
    void fail(const std::string& why);

    bool writing_ = true;
    NetArgs values_;
    std::size_t next_ = 0;
    bool failed_ = false;
    Log* log_ = nullptr;
    std::string what_;
};

}  // namespace tiltaro
