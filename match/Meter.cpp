/*
 * Credits and fills a meter; a full one refuses both and stays unchanged.
 */
#include "match/Meter.h"

namespace tiltaro::match {

bool Meter::credit(float points) {
    if (full()) return false;
    value_ += points;
    return true;
}

bool Meter::fill() {
    if (full()) return false;
    value_ = full_;
    return true;
}

}  // namespace tiltaro::match
