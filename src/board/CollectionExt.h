#pragma once

#include "platform/Random.h"

#include <utility>
#include <vector>

// List operations on the shared random source, used by the spawn stack and the grid.
class CollectionExt {
  public:
    // In-place Fisher–Yates, walking from the end.
    template <typename T> static void Shuffle(std::vector<T>& list) {
        for (int n = static_cast<int>(list.size()); n >= 2; --n) {
            const int k = Random::Range(0, n);
            std::swap(list[k], list[n - 1]);
        }
    }

    // Removes and returns the last element; a default value for an empty list.
    template <typename T> static T Pop(std::vector<T>& list) {
        if (list.empty()) return T{};
        T last = std::move(list.back());
        list.pop_back();
        return last;
    }

    // An element at a uniformly drawn position; a default value for an empty list.
    template <typename T> [[nodiscard]] static T GetRandomPos(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[Random::Range(0, static_cast<int>(list.size()))];
    }
};
