#pragma once
// The four counters under the tree: "Sat: 3", "TP: 40", "TV: 1350" and
// "Radio: 200", as the open database holds them, or empty with no image.

#include <array>

class QLabel;
class QWidget;

namespace korvex {

struct ChannelDatabase;

class CounterFields {
public:
    // The window's four counter fields, by their control ids.
    explicit CounterFields(const QWidget* window);

    void Show(const ChannelDatabase& db);
    void Clear();

private:
    std::array<QLabel*, 4> fields_;  // satellites, transponders, TV, radio
};

} // namespace korvex
