/*
 * Sets up a stream for reading and latches its first failure, so one stream logs at most one
 * error.
 */
#include "platform/net/NetStream.h"

#include "platform/engine/Log.h"

namespace tiltaro {

NetStream::NetStream(NetArgs values, Log* log, std::string what)
    : writing_(false), values_(std::move(values)), log_(log), what_(std::move(what)) {}

void NetStream::fail(const std::string& why) {
    failed_ = true;
    if (log_) log_->error("Stream of " + what_ + " dropped: " + why);
}

}  // namespace tiltaro
