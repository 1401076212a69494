// A side's power-up meter: goals, hits on the defender and the collectible fill it; a full meter
// (100 or more) holds a rolled power-up until it is used. Points are added only below full, so a
// meter may end above it (90 + 30 = 120).
#pragma once

namespace tiltaro::match {

class Meter {
public:
    explicit Meter(float full = 100.0f) : full_(full) {}

    float value() const { return value_; }
    bool full() const { return value_ >= full_; }

    // Adds points unless already full; true when the value changed.
    bool credit(float points);
    // Exactly full unless already full; true when the value changed.
    bool fill();
    void empty() { value_ = 0.0f; }
    // As another phone reports its own meter.
    void set(float value) { value_ = value; }

private:
    float full_;
    float value_ = 0.0f;
};

}  // namespace tiltaro::match
